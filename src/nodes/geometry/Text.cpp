/*
 * Keeps the text fields, estimates a bounding box from them and passes changes on to the glyph
 * cache as flags. Setters mark the node changed, and the next UpdateBounds reads the font style,
 * finds the longest line and places the box by the justification. The cache later reports the
 * measured box through SetLayoutBounds, which replaces the estimate once. m_boundsApproximate
 * tells which of the two is held, and the node's change flags decide whether a new estimate is
 * due.
 */
#include "nodes/geometry/Text.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/FontStyle.h"
#include "nodes/geometry/NodeFieldStore.h"

#include <algorithm>
#include <string>

namespace core {

namespace {

// Codes 0 to 4 come from FontStyle's family, justify, style, type and resolution, 5 from a screen font
// style's point size.
TextRenderFlags::Flag FlagForFontStyleChange(uint16_t code) {
    // The change code is the index, so the order of the entries must follow the codes; 4 and 5
    // share sizeChanged.
    static constexpr TextRenderFlags::Flag kFlags[] = {
        &TextRenderFlags::familyChanged, &TextRenderFlags::justifyChanged, &TextRenderFlags::styleChanged,
        &TextRenderFlags::typeChanged,   &TextRenderFlags::sizeChanged,    &TextRenderFlags::sizeChanged,
    };
    return code < sizeof(kFlags) / sizeof(kFlags[0]) ? kFlags[code] : nullptr;
}

// The not-cullable mark that grouping nodes collect from their children.
constexpr uint8_t kNotCullable = NodeBase::FlagPreprocess;

} // namespace

// The layout values the estimate needs. The defaults here hold when there is no font style or it
// is of an unexpected class, and for justify entries that are not given.
struct Text::FontParameters {
    std::string major = "BEGIN";
    std::string minor = "FIRST";
    bool horizontal = true;
    bool leftToRight = true;
    bool topToBottom = true;
    float size = 1.0f;
    float spacing = 1.0f;
};

Text::Text(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeText);
}

Text::~Text() {
    // The cache goes first, while the fields of the node still exist.
    m_renderCache.reset();
    DeleteOutputRoutes();
}

void Text::BuildFieldTable(FieldTable<Text>& table) {
    table.SetName("Text");
    table.AddEntry(FieldCode::MFString, "string", AccessCode::InputOutput, &Text::string, &Text::SetString);
    table.AddEntry(FieldCode::MFFloat, "length", AccessCode::InputOutput, &Text::length, &Text::SetLength);
    table.AddEntry(FieldCode::SFNode, "fontStyle", AccessCode::InputOutput, &Text::fontStyle,
                   &Text::SetFontStyle);
    table.AddEntry(FieldCode::SFFloat, "maxExtent", AccessCode::InputOutput, &Text::maxExtent,
                   &Text::SetMaxExtent);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &Text::solid,
                   &StoreAndSend<&Text::solid, Text>);
    table.AddEntry(FieldCode::MFVec2f, "lineBounds", AccessCode::OutputOnly, &Text::lineBounds);
    table.AddEntry(FieldCode::SFVec2f, "textBounds", AccessCode::OutputOnly, &Text::textBounds);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFVec3f, "origin", AccessCode::OutputOnly, &Text::origin);
}

// URL lists are taken as their strings.
void Text::SetString(NodeField* value) {
    // A null value or one of another type leaves the old string in place and sends no event.
    if (!value || (value->GetType() != FieldCode::MFString && value->GetType() != FieldCode::MFURL))
        return;
    string.Assign(*value, nullptr);
    string.SendEvent();
    MarkChanged();
    if (m_renderCache)
        m_renderCache->stringChanged = 1;
}

void Text::SetLength(NodeField* value) {
    if (StoreDelivered(length, value))
        MarkChanged();
}

// A new style may use another glyph engine: everything but the string is set up again.
void Text::SetFontStyle(NodeField* value) {
    if (!StoreDeliveredNode(fontStyle, value))
        return;
    MarkChanged();
    if (!m_renderCache)
        return;
    TextRenderFlags& cache = *m_renderCache;
    // rebuildAll goes with the single flags; stringChanged is left as it is, since the lines are
    // the same.
    cache.rebuildAll = cache.familyChanged = cache.justifyChanged = cache.styleChanged = cache.typeChanged =
        cache.sizeChanged = 1;
}

void Text::SetMaxExtent(NodeField* value) {
    if (StoreDelivered(maxExtent, value))
        MarkChanged();
}

// The estimate is not made again: the cache measures the new layout.
void Text::OnChildChanged(uint16_t kind, uint16_t detail) {
    if (!m_renderCache || kind != FontStyleBase::kChangeCode)
        return;
    // A code above 5 gives a null member pointer and sets nothing. get() is needed because
    // unique_ptr has no ->* operator.
    if (TextRenderFlags::Flag flag = FlagForFontStyleChange(detail))
        m_renderCache.get()->*flag = 1;
}

// Fills `font` and returns true when the box is to be estimated from it. False means that a screen
// font style was found and the box is already set, so the caller must not compute another.
bool Text::_ReadFontStyle(FontParameters& font) {
    NodeBase* style = ResolveProtoInstance(fontStyle.GetNode());
    if (!style)
        return true;
    style->UpdateBounds();
    if (style->GetNodeType() == NodeTypeScreenFontStyle) {
        // A screen font style gets a tiny placeholder box at the origin, which stands until the
        // cache delivers the measured one.
        m_bboxSize = Vec3<float>(0.0001f, 0.0001f, 0.0f);
        m_bboxCenter = Vec3<float>();
        NodeField* cullable = style->GetField(style->GetFieldIndex("cullable"));
        // The field is reached by name, so its type is checked before the cast. Only a value of
        // false sets the mark.
        if (cullable && cullable->GetType() == FieldCode::SFBool &&
            !static_cast<SF<bool>*>(cullable)->GetValue())
            SetFlags(kNotCullable);
        return false;
    }
    auto* plain = dynamic_cast<FontStyle*>(style);
    // A node of another class leaves the defaults in `font`, and the estimate goes on with them.
    if (!plain)
        return true;
    font.horizontal = plain->GetHorizontalField().GetValue();
    font.leftToRight = plain->GetLeftToRightField().GetValue();
    font.topToBottom = plain->GetTopToBottomField().GetValue();
    font.size = plain->size.GetValue();
    font.spacing = plain->GetSpacingField().GetValue();
    const std::vector<std::string>& justify = plain->GetJustifyField().GetValue();
    // Each entry is optional: a justify list of only "MIDDLE" centres along the major axis and
    // keeps "FIRST" for the minor one.
    if (!justify.empty())
        font.major = justify[0];
    if (justify.size() > 1)
        font.minor = justify[1];
    return true;
}

// The extent of the longest line along the writing direction, 0 when there are no lines.
float Text::_LongestLine(const FontParameters& font) const {
    const float advance = font.spacing * font.size;
    const std::vector<std::string>& lines = string.GetValue();
    const std::vector<float>& extents = length.GetValue();
    float longest = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float bytes = static_cast<float>(lines[i].size());
        // A positive entry in length replaces the estimate of its line; otherwise each byte counts
        // as one character, so a two-byte UTF-8 letter counts twice. At size 1, "Hello" and "Hi"
        // with lengths 3 and 0 give 3 and 2.
        const float extent = i < extents.size() && extents[i] > 0.0f
                                 ? extents[i]
                                 : bytes * (font.horizontal ? font.size : advance);
        longest = std::max(longest, extent);
    }
    const float limit = maxExtent.GetValue();
    if (longest > 0.0f && limit > 0.0f && limit > longest)
        longest = limit;
    return longest;
}

bool Text::UpdateBounds(bool) {
    // Without a change the present box stays, which also keeps a measured one from being
    // overwritten by an estimate.
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return true;
    // Set before the font style is read, so that the placeholder box of a screen font style can be
    // replaced by a measurement too.
    m_boundsApproximate = true;
    FontParameters font;
    if (!_ReadFontStyle(font)) {
        // The flags are cleared on this path as well, or each later call would set the placeholder
        // again.
        ClearFlags(FlagChanged | FlagChildChanged);
        return true;
    }
    const float longest = _LongestLine(font);
    const float block = static_cast<float>(string.GetValue().size()) * font.spacing * font.size;
    const float halfLongest = longest * 0.5f;
    const float halfBlock = block * 0.5f;
    if (font.horizontal) {
        // Lines run along x and stack along y. "Hello" and "Hi" at size and spacing 1 give a box
        // of 5 by 2; with left-to-right text, "END" puts its centre at x = -2.5, so that the text
        // ends at x = 0.
        m_bboxSize = Vec3<float>(longest, block, 0.0f);
        if (font.major == "END")
            m_bboxCenter.x = font.leftToRight ? -halfLongest : halfLongest;
        else if (font.major == "MIDDLE")
            m_bboxCenter.x = 0.0f;
        else
            m_bboxCenter.x = font.leftToRight ? halfLongest : -halfLongest;
        // "BEGIN" puts the edge of the block at y = 0, while "FIRST" moves the block up by one
        // font size when lines run downward: two lines of size 1 are centred at 1 - 1 = 0, with
        // the first line above y = 0 and the second below.
        if (font.minor == "BEGIN")
            m_bboxCenter.y = font.topToBottom ? -halfBlock : halfBlock;
        else if (font.minor == "MIDDLE")
            m_bboxCenter.y = 0.0f;
        else if (font.minor == "END")
            m_bboxCenter.y = font.topToBottom ? halfBlock : -halfBlock;
        else
            m_bboxCenter.y = font.topToBottom ? font.size - halfBlock : halfBlock;
    } else {
        // Vertical text swaps the axes: the lines stack along x, placed by the minor value, and
        // run along y, placed by the major one. "FIRST" acts like "BEGIN" here.
        m_bboxSize = Vec3<float>(block, longest, 0.0f);
        if (font.minor == "END")
            m_bboxCenter.x = font.leftToRight ? -halfBlock : halfBlock;
        else if (font.minor == "MIDDLE")
            m_bboxCenter.x = 0.0f;
        else
            m_bboxCenter.x = font.leftToRight ? halfBlock : -halfBlock;
        if (font.major == "END")
            m_bboxCenter.y = font.topToBottom ? halfLongest : -halfLongest;
        else if (font.major == "MIDDLE")
            m_bboxCenter.y = 0.0f;
        else
            m_bboxCenter.y = font.topToBottom ? -halfLongest : halfLongest;
    }
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

void Text::SetLayoutBounds(const Vec3<float>& center, const Vec3<float>& size) {
    // A second report for the same estimate is ignored, so a cache that reports repeatedly does
    // not mark the node changed each time.
    if (!m_boundsApproximate)
        return;
    m_boundsApproximate = false;
    m_bboxCenter = center;
    m_bboxSize = size;
    MarkChanged();
    // Must follow MarkChanged: with a change flag still set on this node, the next UpdateBounds
    // would replace the measured box by an estimate.
    ClearFlags(FlagChanged | FlagChildChanged);
}

void Text::SetLayoutOutputs(const Vec2<float>& textBoundsValue,
                            const std::vector<Vec2<float>>& lineBoundsValue, const Vec3<float>& originValue) {
    // Each output is compared by itself, so a layout that only moves the origin sends no event for
    // the bounds.
    if (!(textBounds.GetValue() == textBoundsValue))
        textBounds.SetValueAndNotify(textBoundsValue);
    if (lineBounds.GetValue() != lineBoundsValue)
        lineBounds.SetValueAndNotify(lineBoundsValue);
    if (!(origin.GetValue() == originValue))
        origin.SetValueAndNotify(originValue);
}

} // namespace core
