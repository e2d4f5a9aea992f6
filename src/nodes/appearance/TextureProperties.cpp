/*
 * Registers the sampling fields of a texture node, checks their keywords against fixed word lists
 * and maps the format keyword to a number. Delivered values take effect through the field table,
 * whose notifying setters tell the parents once a value has been stored. Validate and
 * GetFormatCode read the fields as they stand at the time of the call and write nothing back, so a
 * bad keyword stays in its field and is met again on the next call.
 */
#include "nodes/appearance/TextureProperties.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace core {

namespace {

// The array size has to follow the list: too many words fail to compile, while too few leave empty
// views at the end without a warning.
constexpr std::array<std::string_view, 6> kBoundaryModes = {
    "CLAMP", "CLAMP_TO_EDGE", "CLAMP_TO_BOUNDARY", "MIRRORED_REPEAT", "REPEAT", "CLAMP_TO_BORDER"};
constexpr std::array<std::string_view, 7> kMagnificationFilters = {
    "AVG_PIXEL", "DEFAULT", "FASTEST", "NEAREST_PIXEL", "NICEST", "LINEAR", "NEAREST"};
// These words also decide whether mipmaps are needed, so a filter added here makes Validate ask
// for generateMipMaps. "NICEST" is in this list and not among the plain filters, so as a
// minification filter it counts as a mipmap filter.
constexpr std::array<std::string_view, 9> kMipmapFilters = {"AVG_PIXEL_AVG_MIPMAP",
                                                            "AVG_PIXEL_NEAREST_MIPMAP",
                                                            "NEAREST_PIXEL_AVG_MIPMAP",
                                                            "NEAREST_PIXEL_NEAREST_MIPMAP",
                                                            "NICEST",
                                                            "LINEAR_MIPMAP_LINEAR",
                                                            "LINEAR_MIPMAP_NEAREST",
                                                            "NEAREST_MIPMAP_LINEAR",
                                                            "NEAREST_MIPMAP_NEAREST"};
// Kept apart from the mipmap filters; a minification filter is accepted when it is in either list.
constexpr std::array<std::string_view, 6> kPlainMinificationFilters = {"AVG_PIXEL",     "DEFAULT", "FASTEST",
                                                                       "NEAREST_PIXEL", "LINEAR",  "NEAREST"};
constexpr std::array<std::string_view, 8> kCompressions = {"DEFAULT", "FASTEST", "HIGH", "LOW",
                                                           "MEDIUM",  "NICEST",  "OFF",  "ON"};
// Searched from the front by GetFormatCode. Validate does not look at the format, so an unlisted
// word gives no message.
constexpr std::array<std::pair<std::string_view, int>, 10> kFormatCodes = {{{"", 2},
                                                                            {"DEFAULT", 2},
                                                                            {"RGB", 1},
                                                                            {"RGBA", 2},
                                                                            {"RGBA32F", 3},
                                                                            {"DEPTH", 4},
                                                                            {"DEPTH16", 5},
                                                                            {"DEPTH24", 6},
                                                                            {"DEPTH32", 7},
                                                                            {"DEPTH32F", 8}}};

// Whole-text, case-sensitive; the empty text passes every check.
template <size_t N> bool Known(const std::array<std::string_view, N>& words, const std::string& value) {
    // Whole words are compared, so "LINEAR_MIPMAP" does not match "LINEAR_MIPMAP_LINEAR", nor does
    // "linear" match "LINEAR".
    return value.empty() || std::find(words.begin(), words.end(), value) != words.end();
}

// Adds the quotes only; quotes inside the text are not escaped.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

TextureProperties::TextureProperties(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeTextureProperties);
}

// The render cache is released first, while the node's fields and routes still exist.
TextureProperties::~TextureProperties() {
    m_renderCache.reset();
    DeleteOutputRoutes();
}

void TextureProperties::BuildFieldTable(FieldTable<TextureProperties>& table) {
    using P = TextureProperties;
    // The textures that hold the node rebuild their sampling state when told.
    auto notifying = [](auto field) {
        // The setter keeps its own copy of the member pointer, since it outlives this function's
        // locals in the table. Parents are told only if StoreDelivered returns true, and only
        // after the field holds the new value, so a parent that reads the node in response sees
        // it.
        return [field](P& node, NodeField* value) {
            if (StoreDelivered(node.*field, value))
                node.NotifyParentsChanged(NodeTypeTextureProperties, 0);
        };
    };
    table.SetName("TextureProperties");
    AddPlainEntry(table, "anisotropicDegree", AccessCode::InputOutput, &P::anisotropicDegree);
    table.AddEntry(FieldCode::SFColorRGBA, "borderColor", AccessCode::InputOutput, &P::borderColor,
                   notifying(&P::borderColor));
    table.AddEntry(FieldCode::SFInt32, "borderWidth", AccessCode::InputOutput, &P::borderWidth,
                   notifying(&P::borderWidth));
    table.AddEntry(FieldCode::SFString, "boundaryModeS", AccessCode::InputOutput, &P::boundaryModeS,
                   notifying(&P::boundaryModeS));
    table.AddEntry(FieldCode::SFString, "boundaryModeT", AccessCode::InputOutput, &P::boundaryModeT,
                   notifying(&P::boundaryModeT));
    table.AddEntry(FieldCode::SFString, "boundaryModeR", AccessCode::InputOutput, &P::boundaryModeR,
                   notifying(&P::boundaryModeR));
    table.AddEntry(FieldCode::SFString, "magnificationFilter", AccessCode::InputOutput,
                   &P::magnificationFilter, notifying(&P::magnificationFilter));
    table.AddEntry(FieldCode::SFString, "minificationFilter", AccessCode::InputOutput, &P::minificationFilter,
                   notifying(&P::minificationFilter));
    table.AddEntry(FieldCode::SFFloat, "texturePriority", AccessCode::InputOutput, &P::texturePriority,
                   notifying(&P::texturePriority));
    // InitializeOnly fields are not open to events while the scene runs, so they need no notifying
    // setter.
    AddPlainEntry(table, "compression", AccessCode::InitializeOnly, &P::compression);
    AddPlainEntry(table, "format", AccessCode::InitializeOnly, &P::format);
    AddPlainEntry(table, "generateMipMaps", AccessCode::InitializeOnly, &P::generateMipMaps);
    table.AddMetadataEntry();
}

// Static, so a keyword can be checked without a node. The field name only goes into the message:
// "repeat" for "boundaryModeS" yields a text naming both, "REPEAT" yields nullopt.
std::optional<std::string> TextureProperties::CheckBoundaryMode(const std::string& value,
                                                                const std::string& fieldName) {
    if (Known(kBoundaryModes, value))
        return std::nullopt;
    return "Unknown boundaryMode in TextureProperties: " + Quoted(value) + " for field " + Quoted(fieldName) +
           ". Using default value " + Quoted("REPEAT");
}

// Checks run in a fixed order and stop at the first message: boundary modes S, T, R, then
// magnification, minification, mipmaps and compression. A node with two bad keywords therefore
// reports only the earlier one.
std::optional<std::string> TextureProperties::Validate() {
    // Pairs the fields with their names by pointer, so no text is copied and the loop reads the
    // current values.
    const std::pair<const SF<std::string>*, const char*> boundaries[] = {{&boundaryModeS, "boundaryModeS"},
                                                                         {&boundaryModeT, "boundaryModeT"},
                                                                         {&boundaryModeR, "boundaryModeR"}};
    for (const auto& [field, name] : boundaries)
        if (auto message = CheckBoundaryMode(field->GetValue(), name))
            return message;
    const std::string& magnification = magnificationFilter.GetValue();
    if (!Known(kMagnificationFilters, magnification))
        return "Unknown value for magnificationFilter in TextureProperties: " + Quoted(magnification) +
               ". Using default value " + Quoted("FASTEST");
    const std::string& minification = minificationFilter.GetValue();
    // Looked up once and used twice: to accept the word, and to ask for mipmaps. An empty filter
    // is not in the list, so it passes without needing mipmaps.
    const bool mipmapFilter =
        std::find(kMipmapFilters.begin(), kMipmapFilters.end(), minification) != kMipmapFilters.end();
    if (!mipmapFilter && !Known(kPlainMinificationFilters, minification))
        return "Unknown value for minificationFilter in TextureProperties: " + Quoted(minification) +
               ". Using default value " + Quoted("FASTEST");
    // The field stays as given; the texture caches build mipmaps for these filters anyway.
    if (mipmapFilter && !generateMipMaps.GetValue())
        return "Requested minificationFilter " + Quoted(minification) +
               " requires the use of mipmaps. generateMipMaps explicitly set to true";
    const std::string& compressionValue = compression.GetValue();
    if (!Known(kCompressions, compressionValue))
        return "Unknown value for textureCompression in TextureProperties: " + Quoted(compressionValue) +
               ". Using default value " + Quoted("FASTEST");
    return std::nullopt;
}

int TextureProperties::GetFormatCode() const {
    const std::string& value = format.GetValue();
    // The comparison is case-sensitive: "RGBA32F" gives 3, but "rgb" matches nothing and falls
    // through to 2.
    for (const auto& [word, code] : kFormatCodes)
        if (word == value)
            return code;
    return 2;
}

} // namespace core
