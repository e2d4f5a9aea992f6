/*
 * Exposes a font style as a table of named fields and turns its type name into a glyph render
 * mode. Delivered values enter through the setters, where StoreDelivered checks their type; a new
 * type or resolution is then reported to the parents. Validate and GetRenderMode read the type
 * name through the same small lookup, so a name refused by one has no mode in the other.
 */
#include "nodes/geometry/FontStyle.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "services/Registry.h"
#include "services/sysinfo/SystemProperties.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace core {

namespace {

using Style = FontStyle;

struct TypeRow {
    std::string_view name;
    int mode;
};
// The one list of accepted names: a row added here is passed by Validate and given its mode by
// GetRenderMode.
constexpr TypeRow kTypes[] = {{"POLYGON", 0}, {"TEXTURE", 1}, {"EXTRUDED", 2}};

// The match is exact and case-sensitive, so "texture" and an empty name both give null.
const TypeRow* FindType(const std::string& name) {
    for (const TypeRow& row : kTypes)
        if (row.name == name)
            return &row;
    return nullptr;
}

// Intel drivers draw textured and extruded glyphs wrongly; Mesa names them "Intel" or
// "Intel Open Source Technology Center".
bool IsIntelVendor(const std::string& vendor) {
    std::string lower(vendor);
    // std::tolower is undefined for negative values other than EOF, so the character goes in as
    // unsigned char; a plain char may be signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("intel") != std::string::npos;
}

} // namespace

FontStyle::FontStyle(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeFontStyle);
}

FontStyle::~FontStyle() {
    DeleteOutputRoutes();
}

void FontStyle::BuildFieldTable(FieldTable<FontStyle>& table) {
    using B = FontStyleBase;
    table.SetName("FontStyle");
    table.AddEntry(
        FieldCode::MFString, "family", AccessCode::InitializeOnly,
        [](Style& node) -> NodeField* { return &node.GetFamilyField(); }, &B::SetFamily);
    table.AddEntry(
        FieldCode::SFBool, "horizontal", AccessCode::InitializeOnly,
        [](Style& node) -> NodeField* { return &node.GetHorizontalField(); }, &B::SetHorizontal);
    table.AddEntry(
        FieldCode::MFString, "justify", AccessCode::InitializeOnly,
        [](Style& node) -> NodeField* { return &node.GetJustifyField(); }, &B::SetJustify);
    table.AddEntry(
        FieldCode::SFString, "language", AccessCode::InitializeOnly,
        [](Style& node) -> NodeField* { return &node.GetLanguageField(); }, &B::SetLanguage);
    table.AddEntry(
        FieldCode::SFBool, "leftToRight", AccessCode::InitializeOnly,
        [](Style& node) -> NodeField* { return &node.GetLeftToRightField(); }, &B::SetLeftToRight);
    table.AddEntry(FieldCode::SFFloat, "size", AccessCode::InitializeOnly, &Style::size, &Style::SetSize);
    table.AddEntry(
        FieldCode::SFFloat, "spacing", AccessCode::InputOutput,
        [](Style& node) -> NodeField* { return &node.GetSpacingField(); }, &B::SetSpacing);
    table.AddEntry(
        FieldCode::SFString, "style", AccessCode::InitializeOnly,
        [](Style& node) -> NodeField* { return &node.GetStyleField(); }, &B::SetStyle);
    table.AddEntry(
        FieldCode::SFBool, "topToBottom", AccessCode::InitializeOnly,
        [](Style& node) -> NodeField* { return &node.GetTopToBottomField(); }, &B::SetTopToBottom);
    table.AddEntry(FieldCode::SFString, "type", AccessCode::InitializeOnly, &Style::type, &Style::SetType);
    table.AddEntry(FieldCode::SFInt32, "resolution", AccessCode::InitializeOnly, &Style::resolution,
                   &Style::SetResolution);
    table.AddMetadataEntry();
    table.AddEntry(
        FieldCode::SFBool, "useFTGL", AccessCode::InitializeOnly,
        [](Style& node) -> NodeField* { return &node.GetUseFTGLField(); }, &B::SetUseFTGL);
}

void FontStyle::SetSize(NodeField* value) {
    StoreDelivered(size, value);
}

// Parents are told whenever the delivered type fits, even if the name equals the old one; a
// mistyped value changes and reports nothing.
void FontStyle::SetType(NodeField* value) {
    if (StoreDelivered(type, value))
        NotifyParentsChanged(kChangeCode, 3);
}

void FontStyle::SetResolution(NodeField* value) {
    if (StoreDelivered(resolution, value))
        NotifyParentsChanged(kChangeCode, 4);
}

std::optional<std::string> FontStyle::Validate() {
    if (auto message = FontStyleBase::Validate())
        return message;
    const std::string& name = type.GetValue();
    // An empty name passes because GetRenderMode then falls back to the caller's default.
    if (!name.empty() && !FindType(name))
        return "Unknown type in FontStyle: \"" + name + "\"";
    return std::nullopt;
}

// The vendor check comes first and overrides the node: with an Intel GPU "EXTRUDED" gives 0,
// elsewhere 2. Without a registry the check is skipped.
int FontStyle::GetRenderMode(bool textureByDefault) const {
    Registry* registry = Registry::From(GetBrowserContext());
    if (registry && IsIntelVendor(registry->GetSystemProperties().gpuVendor))
        return 0;
    if (const TypeRow* row = FindType(type.GetValue()))
        return row->mode;
    // Reached for an empty or unknown name; only here does textureByDefault matter.
    return DefaultFontRenderMode(textureByDefault);
}

} // namespace core
