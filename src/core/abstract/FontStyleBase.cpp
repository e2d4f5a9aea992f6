#include "core/abstract/FontStyleBase.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace core {

namespace {

constexpr std::array<std::string_view, 4> kJustifyValues = {"FIRST", "BEGIN", "MIDDLE", "END"};
constexpr std::array<std::string_view, 4> kStyleValues = {"PLAIN", "BOLD", "ITALIC", "BOLDITALIC"};

template <size_t N> bool IsOneOf(const std::array<std::string_view, N>& values, const std::string& text) {
    return std::find(values.begin(), values.end(), text) != values.end();
}

} // namespace

FontStyleBase::FontStyleBase(RootContext* rootContext)
    : NodeBase(rootContext), m_family(std::string("SERIF")), m_horizontal(true),
      m_justify(std::string("BEGIN")), m_leftToRight(true), m_spacing(1.0f), m_style(std::string("PLAIN")),
      m_topToBottom(true), m_useFTGL(true) {}

FontStyleBase::~FontStyleBase() = default;

void FontStyleBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(17);
}

bool FontStyleBase::IsOfType(int code) const {
    return code == 17 || NodeBase::IsOfType(code);
}

std::optional<std::string> FontStyleBase::Validate() {
    return CheckJustifyAndStyle(m_justify.GetValue(), m_style.GetValue());
}

std::optional<std::string> FontStyleBase::CheckJustifyAndStyle(const std::vector<std::string>& justify,
                                                               const std::string& style) {
    std::string message;
    for (const std::string& entry : justify) {
        if (!IsOneOf(kJustifyValues, entry))
            message += "Unknown justify value in FontStyle: \"" + entry + "\"; ";
    }
    if (!message.empty())
        return message;
    if (!style.empty() && !IsOneOf(kStyleValues, style))
        return "Unknown style in FontStyle: \"" + style + "\"";
    return std::nullopt;
}

int DefaultFontRenderMode(bool textureByDefault) {
    return textureByDefault ? 1 : 0;
}

} // namespace core
