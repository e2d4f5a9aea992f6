#pragma once

#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of FontStyle and ScreenFontStyle: the shared font fields and the check of justify and style.
class FontStyleBase : public NodeBase {
public:
    explicit FontStyleBase(RootContext* rootContext);
    ~FontStyleBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    std::optional<std::string> Validate() override;

    // The text drawing mode: 0 polygon, 1 texture, 2 extruded, 3 screen-aligned.
    virtual int GetRenderMode(bool textureByDefault) const = 0;

    // The message for justify and style values that no text layout knows, or nothing.
    static std::optional<std::string> CheckJustifyAndStyle(const std::vector<std::string>& justify,
                                                           const std::string& style);

    // The change code a font style reports to its holders (with a second code naming the field).
    static constexpr uint16_t kChangeCode = 64;

    // Input handlers of the shared fields: each stores and sends; family, justify and style
    // also tell the holders (second codes 0, 1 and 2), since the text must be laid out again.
    void SetFamily(NodeField* value);
    void SetHorizontal(NodeField* value);
    void SetJustify(NodeField* value);
    void SetLanguage(NodeField* value);
    void SetLeftToRight(NodeField* value);
    void SetSpacing(NodeField* value);
    void SetStyle(NodeField* value);
    void SetTopToBottom(NodeField* value);
    void SetUseFTGL(NodeField* value);

    MFString& GetFamilyField() { return m_family; }
    SF<bool>& GetHorizontalField() { return m_horizontal; }
    MFString& GetJustifyField() { return m_justify; }
    SF<std::string>& GetLanguageField() { return m_language; }
    SF<bool>& GetLeftToRightField() { return m_leftToRight; }
    SF<float>& GetSpacingField() { return m_spacing; }
    SF<std::string>& GetStyleField() { return m_style; }
    SF<bool>& GetTopToBottomField() { return m_topToBottom; }
    SF<bool>& GetUseFTGLField() { return m_useFTGL; }

protected:
    MFString m_family;
    SF<bool> m_horizontal;
    MFString m_justify;
    SF<std::string> m_language;
    SF<bool> m_leftToRight;
    SF<float> m_spacing;
    SF<std::string> m_style;
    SF<bool> m_topToBottom;
    SF<bool> m_useFTGL;
};

// The drawing mode of text whose font style names none: texture when the flag is set, else polygons.
int DefaultFontRenderMode(bool textureByDefault);

} // namespace core
