#pragma once

#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/node/NodeBase.h"

#include <optional>
#include <string>
#include <vector>

namespace core {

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
