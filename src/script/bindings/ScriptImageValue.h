#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/ecma/ScriptObjectBase.h"

namespace core {

class NodeField;
class PixelImage;

// An SFImage value: width, height, components and the pixel list (an MFInt32 the script may edit in place
// through img.array). The list may hold more or fewer pixels than width × height while a script works on
// it; text and fields always take exactly width × height pixels, missing ones as 0. A copy (a store,
// new SFImage(img)) shares the pixel list with its original; its own size changes are its own.
class ScriptImageValue : public ScriptObjectBase {
public:
    ScriptImageValue();
    ScriptImageValue(int32_t width, int32_t height, int32_t components, std::vector<int32_t> pixels);

    int GetTypeCode() const override;
    // Reports name an image as the list it is made of.
    std::string GetClassName() const override { return "Array"; }
    std::string ToString() const override;
    ScriptObjectBase* CopyForChange() const override { return new ScriptImageValue(*this); }
    bool IsValueLike() const override { return true; }
    bool Reaches(const ScriptObjectBase* target, int depth) const override;
    ScriptValue DeepCopy(int depth) const override;
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    ScriptValue* GetMemberSlot(int code, const std::string& name, bool create) override;
    bool CanSetMember(const std::string& name) const override { return HasMember(name); }
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                   const ScriptValue& value) override;
    bool Equals(const ScriptValue& other) const override;

    // The image as a field holds it; a size whose pixel count is negative or beyond the limit gives 0 × 0.
    void ToImage(PixelImage& image) const;
    static ScriptValue FromImage(const PixelImage& image);

private:
    // The pixel at the index, 0 past the end of the list.
    int32_t _Pixel(int64_t index) const;
    void _Resize(ScriptInterpreter& interpreter);

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_components = 0;
    ScriptValue m_pixels;
};

// width × height when it is a pixel count a script's image may have (0 for an empty size), else -1.
int64_t ScriptImagePixelCount(int32_t width, int32_t height);
// An image's text: "width height components", then a line per row of its pixels in hexadecimal, two digits
// per component (left out when the components are not 1 to 4); pixels past the list are written as 0.
std::string FormatScriptImage(int32_t width, int32_t height, int32_t components, const std::vector<int32_t>& pixels);

// new SFImage(image) and new SFImage(width, height, components, pixels); other forms give undefined.
ScriptValue ConstructScriptImage(const ScriptArguments& arguments);
// The field value of an SFImage field, and a new SFImage field for a script value.
ScriptValue ScriptImageOfField(const NodeField& field);
NodeField* ScriptImageField(const ScriptValue& value);

} // namespace core
