/*
 * Turns the keyword and number lists of a layout into integer codes and number pairs, so that
 * readers need not compare strings. Each setter stores the delivered value and, once it is
 * accepted, decodes that field at once. Values that reached the fields without a setter are picked
 * up by Validate, which compares each keyword list with the copy recorded at its last decoding.
 * That record also keeps an unknown word from being reported again while its list stays the same.
 */
#include "nodes/structure/Layout.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <string_view>

namespace core {

namespace {

// A word's position is its code, so the order of words must match the Units and ScaleMode enums
// and the numbers given at the alignment getters.
struct KeywordTable {
    std::vector<std::string_view> words;
    int fallback;
    std::string_view message;
};

const KeywordTable kHorizontal{{"LEFT", "CENTER", "RIGHT"}, 1, "Layout - Unknown alignment: "};
const KeywordTable kVertical{{"BOTTOM", "CENTER", "TOP"}, 1, "Layout - Unknown alignment: "};
const KeywordTable kUnits{{"WORLD", "FRACTION", "PIXEL"}, 0, "Layout - Unknown unit: "};
const KeywordTable kScaleModes{{"NONE", "FRACTION", "STRETCH", "PIXEL"}, 0, "Layout - Unknown scaleMode: "};

// The code of value `index` of the list: its position in the table, the fallback when the list is
// shorter, and the fallback with a content message for a word the table does not hold.
int Decode(const Layout& node, const std::vector<std::string>& values, size_t index,
           const KeywordTable& table) {
    if (index >= values.size())
        return table.fallback;
    // The match is exact, including case: "pixel" is not "PIXEL", so as a unit it is reported and
    // becomes 0.
    for (size_t code = 0; code < table.words.size(); ++code)
        if (values[index] == table.words[code])
            return static_cast<int>(code);
    // Without a browser context the fallback is taken silently.
    if (BrowserContext* browser = node.GetBrowserContext())
        browser->LogContent(std::string(table.message) + values[index]);
    return table.fallback;
}

// Also records the list the pair was decoded from.
std::array<int, 2> DecodePair(const Layout& node, const MFString& field, const KeywordTable& table,
                              std::vector<std::string>& decodedFrom) {
    // For units, a list holding only "PIXEL" gives 2 and 0: the missing second value falls back
    // without a message. Values after the second are ignored.
    decodedFrom = field.GetValue();
    return {Decode(node, field.GetValue(), 0, table), Decode(node, field.GetValue(), 1, table)};
}

Vec2<float> FloatPair(const MF<float>& field) {
    const std::vector<float>& values = field.GetValue();
    // Missing numbers count as 0, not as the field's default: a list holding only 3 gives 3, 0,
    // and an empty size list gives 0, 0 although size starts as 1, 1.
    return Vec2<float>(values.empty() ? 0 : values[0], values.size() < 2 ? 0 : values[1]);
}

} // namespace

Layout::Layout(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeLayout);
}

Layout::~Layout() {
    DeleteOutputRoutes();
}

void Layout::BuildFieldTable(FieldTable<Layout>& table) {
    using L = Layout;
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("Layout");
    table.AddEntry(FieldCode::MFString, "align", kInOut, &L::align, &L::SetAlign);
    table.AddEntry(FieldCode::MFFloat, "offset", kInOut, &L::offset, &L::SetOffset);
    table.AddEntry(FieldCode::MFString, "offsetUnits", kInOut, &L::offsetUnits, &L::SetOffsetUnits);
    table.AddEntry(FieldCode::MFString, "scaleMode", kInOut, &L::scaleMode, &L::SetScaleMode);
    table.AddEntry(FieldCode::MFFloat, "size", kInOut, &L::size, &L::SetSize);
    table.AddEntry(FieldCode::MFString, "sizeUnits", kInOut, &L::sizeUnits, &L::SetSizeUnits);
    table.AddMetadataEntry();
}

NodeBase* Layout::Clone(NodeField* parentField, Namespace* target) {
    NodeBase* copy = StructureNode::Clone(parentField, target);
    // The cast is unchecked, so the base Clone has to return a Layout.
    static_cast<Layout*>(copy)->_DecodeAll();
    return copy;
}

std::optional<std::string> Layout::Validate() {
    _DecodeChanged();
    return std::nullopt;
}

void Layout::SetAlign(NodeField* value) {
    // When StoreDelivered returns false, the codes decoded earlier stay in force; the other
    // setters work the same way.
    if (StoreDelivered(align, value))
        _DecodeAlign();
}

void Layout::SetOffset(NodeField* value) {
    if (StoreDelivered(offset, value))
        m_offsetPair = FloatPair(offset);
}

void Layout::SetOffsetUnits(NodeField* value) {
    if (StoreDelivered(offsetUnits, value))
        m_offsetUnitCodes = DecodePair(*this, offsetUnits, kUnits, m_decodedOffsetUnits);
}

void Layout::SetScaleMode(NodeField* value) {
    if (StoreDelivered(scaleMode, value))
        m_scaleModeCodes = DecodePair(*this, scaleMode, kScaleModes, m_decodedScaleMode);
}

void Layout::SetSize(NodeField* value) {
    if (StoreDelivered(size, value))
        m_sizePair = FloatPair(size);
}

void Layout::SetSizeUnits(NodeField* value) {
    if (StoreDelivered(sizeUnits, value))
        m_sizeUnitCodes = DecodePair(*this, sizeUnits, kUnits, m_decodedSizeUnits);
}

void Layout::_DecodeAlign() {
    // The two values of align use different tables, so DecodePair does not fit. "RIGHT", "TOP"
    // gives 2 and 2, while "TOP" alone is reported as an unknown horizontal word and gives 1 and
    // 1.
    m_horizontalAlign = Decode(*this, align.GetValue(), 0, kHorizontal);
    m_verticalAlign = Decode(*this, align.GetValue(), 1, kVertical);
    m_decodedAlign = align.GetValue();
}

// Ignores the recorded lists, unlike _DecodeChanged, so an unknown word is reported again for a
// copy.
void Layout::_DecodeAll() {
    _DecodeAlign();
    m_offsetPair = FloatPair(offset);
    m_offsetUnitCodes = DecodePair(*this, offsetUnits, kUnits, m_decodedOffsetUnits);
    m_scaleModeCodes = DecodePair(*this, scaleMode, kScaleModes, m_decodedScaleMode);
    m_sizePair = FloatPair(size);
    m_sizeUnitCodes = DecodePair(*this, sizeUnits, kUnits, m_decodedSizeUnits);
}

void Layout::_DecodeChanged() {
    // The records start as the default lists and the codes as their decoded values, so a layout
    // left at its defaults decodes no keywords here.
    if (align.GetValue() != m_decodedAlign)
        _DecodeAlign();
    if (offsetUnits.GetValue() != m_decodedOffsetUnits)
        m_offsetUnitCodes = DecodePair(*this, offsetUnits, kUnits, m_decodedOffsetUnits);
    if (scaleMode.GetValue() != m_decodedScaleMode)
        m_scaleModeCodes = DecodePair(*this, scaleMode, kScaleModes, m_decodedScaleMode);
    if (sizeUnits.GetValue() != m_decodedSizeUnits)
        m_sizeUnitCodes = DecodePair(*this, sizeUnits, kUnits, m_decodedSizeUnits);
    // Taking the numbers again reports nothing, so they need no record and no comparison.
    m_offsetPair = FloatPair(offset);
    m_sizePair = FloatPair(size);
}

} // namespace core
