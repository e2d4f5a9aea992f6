#include "core/abstract/FontStyleBase.h"

#include "core/fields/FieldCodes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace core {

namespace {

constexpr std::array<std::string_view, 4> kJustifyValues = {"FIRST", "BEGIN", "MIDDLE", "END"};
constexpr std::array<std::string_view, 4> kStyleValues = {"PLAIN", "BOLD", "ITALIC", "BOLDITALIC"};

template <size_t N> bool IsOneOfNames(const std::array<std::string_view, N>& values, const std::string& text) {
    return std::find(values.begin(), values.end(), text) != values.end();
}

// Stores a delivered value of the field's own type and sends the event; false otherwise.
template <class F> bool Store(F& field, const NodeField* value) {
    if (!value || value->GetType() != F::kTypeCode)
        return false;
    field.SetValueAndNotify(static_cast<const F*>(value)->GetValue());
    return true;
}

// String lists also take the strings of a URL list.
bool StoreStrings(MFString& field, const NodeField* value) {
    if (!value || (value->GetType() != FieldCode::MFString && value->GetType() != FieldCode::MFURL))
        return false;
    field.Assign(*value, nullptr);
    field.SendEvent();
    return true;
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
        if (!IsOneOfNames(kJustifyValues, entry))
            message += "Unknown justify value in FontStyle: \"" + entry + "\"; ";
    }
    if (!message.empty())
        return message;
    if (!style.empty() && !IsOneOfNames(kStyleValues, style))
        return "Unknown style in FontStyle: \"" + style + "\"";
    return std::nullopt;
}

void FontStyleBase::SetFamily(NodeField* value) {
    if (StoreStrings(m_family, value))
        NotifyParentsChanged(kChangeCode, 0);
}

void FontStyleBase::SetHorizontal(NodeField* value) {
    Store(m_horizontal, value);
}

void FontStyleBase::SetJustify(NodeField* value) {
    if (StoreStrings(m_justify, value))
        NotifyParentsChanged(kChangeCode, 1);
}

void FontStyleBase::SetLanguage(NodeField* value) {
    Store(m_language, value);
}

void FontStyleBase::SetLeftToRight(NodeField* value) {
    Store(m_leftToRight, value);
}

void FontStyleBase::SetSpacing(NodeField* value) {
    Store(m_spacing, value);
}

void FontStyleBase::SetStyle(NodeField* value) {
    if (Store(m_style, value))
        NotifyParentsChanged(kChangeCode, 2);
}

void FontStyleBase::SetTopToBottom(NodeField* value) {
    Store(m_topToBottom, value);
}

void FontStyleBase::SetUseFTGL(NodeField* value) {
    Store(m_useFTGL, value);
}

int DefaultFontRenderMode(bool textureByDefault) {
    return textureByDefault ? 1 : 0;
}

} // namespace core
