#include "nodes/structure/FormLayout.h"

#include "core/math/Vec3.h"
#include "core/module/BrowserContext.h"
#include "nodes/structure/Form.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace core {

namespace {

struct KeywordRow {
    std::string_view keyword;
    int32_t kind;
    // Where the distance is read from, or 0 for a keyword that stands alone.
    size_t numberAt;
};

// Matched in this order: the exact keywords, then the prefixes that carry a distance. Longer prefixes
// come before the shorter ones they begin with.
constexpr KeywordRow kExact[] = {
    {"AL", FormLayout::AlignLeft, 0},     {"AH", FormLayout::AlignHorizontal, 0},
    {"AR", FormLayout::AlignRight, 0},    {"AT", FormLayout::AlignTop, 0},
    {"AV", FormLayout::AlignVertical, 0}, {"AB", FormLayout::AlignBottom, 0},
};
constexpr KeywordRow kAlignPrefixes[] = {
    {"AL", FormLayout::AlignLeftBy, 3},     {"AH", FormLayout::AlignHorizontalBy, 3},
    {"AR", FormLayout::AlignRightBy, 3},    {"AT", FormLayout::AlignTopBy, 3},
    {"AV", FormLayout::AlignVerticalBy, 3}, {"AB", FormLayout::AlignBottomBy, 3},
};
constexpr KeywordRow kSpreadKeywords[] = {
    {"SH", FormLayout::SpreadHorizontal, 0},
    {"SHin", FormLayout::SpreadHorizontalInside, 0},
    {"SV", FormLayout::SpreadVertical, 0},
    {"SVin", FormLayout::SpreadVerticalInside, 0},
};
// clang-format off
constexpr KeywordRow kSpreadPrefixes[] = {
    {"SHR", FormLayout::SpreadHorizontalReverseBy, 4},
    {"SHin", FormLayout::SpreadHorizontalInsideBy, 5},
    {"SH", FormLayout::SpreadHorizontalBy, 3},
    {"SVR", FormLayout::SpreadVerticalReverseBy, 4},
    {"SVin", FormLayout::SpreadVerticalInsideBy, 5},
    {"SV", FormLayout::SpreadVerticalBy, 3},
};
// clang-format on

// A decimal number at the start of the text after white space: sign, digits, point, exponent; 0 when
// there is none. Locale-free, and never infinite or NaN.
float ReadConstraintDistance(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    text.remove_prefix(i);
    // One sign at most: from_chars takes no '+', so it is dropped here, but never before a second sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    const auto narrowed = static_cast<float>(value);
    return std::isfinite(narrowed) ? narrowed : 0;
}

bool KeywordMatches(const std::string& text, const KeywordRow& row, bool exact) {
    return exact ? text == row.keyword : text.starts_with(row.keyword);
}

template <size_t N>
const KeywordRow* FindKeyword(const std::string& text, const KeywordRow (&rows)[N], bool exact) {
    for (const KeywordRow& row : rows)
        if (KeywordMatches(text, row, exact))
            return &row;
    return nullptr;
}

} // namespace

FormLayout::FormLayout(const Form* form) : m_form(form) {}

FormLayout::~FormLayout() = default;

void FormLayout::Update() {
    if (!m_form)
        return;
    if (groupsDirty) {
        _ParseGroups();
        groupsDirty = false;
        groupsIndexDirty = true;
    }
    if (constraintsDirty) {
        _ParseConstraints();
        constraintsDirty = false;
    }
    if (groupsIndexDirty) {
        _ParseGroupsIndex();
        groupsIndexDirty = false;
    }
    _Layout();
}

bool FormLayout::ParseConstraint(const std::string& text, Constraint& constraint) {
    const KeywordRow* row = FindKeyword(text, kExact, true);
    if (!row)
        row = FindKeyword(text, kAlignPrefixes, false);
    if (!row)
        row = FindKeyword(text, kSpreadKeywords, true);
    if (!row)
        row = FindKeyword(text, kSpreadPrefixes, false);
    if (!row)
        return false;
    constraint.kind = row->kind;
    // "SHR" or "SVR" with nothing after it reads as distance 0, like any keyword too short for one.
    constraint.distance = row->numberAt != 0 && row->numberAt < text.size()
                              ? ReadConstraintDistance(std::string_view(text).substr(row->numberAt))
                              : 0;
    return true;
}

Vec2<float> FormLayout::GetChildOffset(size_t child, bool snap) const {
    const size_t item = child + 1;
    if (!m_form || item >= m_positions.size() || child >= m_form->GetChildrenField().GetCount())
        return Vec2<float>();
    const NodeBase* node = m_form->GetChildrenField().GetNode(child);
    if (!node)
        return Vec2<float>();
    Vec3<float> center;
    Vec3<float> childSize;
    node->GetBBoxCenter(center);
    node->GetBBoxSize(childSize);
    Vec2<float> offset(m_positions[item].x - center.x, m_positions[item].y - center.y);
    if (!snap)
        return offset;
    const Vec2<float>& formSize = m_form->size.GetValue();
    for (int axis = 0; axis < 2; ++axis) {
        const float whole = std::trunc(childSize[axis] + formSize[axis]);
        const bool even = std::fmod(whole, 2.0f) == 0;
        offset[axis] = std::ceil(offset[axis] + 0.5f) - (even ? 1.0f : 0.5f);
    }
    return offset;
}

void FormLayout::_ParseGroups() {
    const uint64_t childCount = m_form->GetChildrenField().GetCount();
    const std::vector<int32_t>& values = m_form->groups.GetValue();
    m_groupList.assign(2, {});
    m_groupList[0].push_back(0);
    for (size_t i = 0; i < values.size(); ++i) {
        const int32_t v = values[i];
        if (v == -1) {
            if (i + 1 != values.size())
                m_groupList.emplace_back();
            continue;
        }
        if (v >= 0 && static_cast<uint64_t>(v) <= childCount) {
            m_groupList.back().push_back(v);
            continue;
        }
        _LogContent("Bad groups value in Form (index:" + std::to_string(i) + " value:" + std::to_string(v) +
                    " maxValue:" + std::to_string(childCount) + ")");
        m_groupList.back().push_back(0);
    }
    if (m_groupList.back().empty())
        m_groupList.pop_back();
}

void FormLayout::_ParseGroupsIndex() {
    const auto groupCount = static_cast<int64_t>(m_groupList.size());
    const std::vector<int32_t>& values = m_form->groupsIndex.GetValue();
    m_constraintGroups.assign(1, {});
    for (size_t i = 0; i < values.size(); ++i) {
        const int32_t v = values[i];
        if (v == -1) {
            if (i + 1 != values.size())
                m_constraintGroups.emplace_back();
            continue;
        }
        if (v >= 0 && v < groupCount) {
            m_constraintGroups.back().push_back(v);
            continue;
        }
        _LogContent("Bad groupsIndex value in Form (index:" + std::to_string(i) +
                    " value:" + std::to_string(v) + " maxValue: " + std::to_string(groupCount - 1) + ")");
    }
}

void FormLayout::_ParseConstraints() {
    const std::vector<std::string>& values = m_form->constraints.GetValue();
    m_constraintKinds.assign(values.size(), NoConstraint);
    m_constraintValues.assign(values.size(), 0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        Constraint constraint;
        if (!ParseConstraint(values[i], constraint)) {
            _LogContent("Unknown constraint in Form: " + values[i]);
            continue;
        }
        m_constraintKinds[i] = constraint.kind;
        m_constraintValues[i] = constraint.distance;
    }
}

void FormLayout::_Layout() {
    const MFNodeDataType<0>& children = m_form->GetChildrenField();
    const uint64_t childCount = children.GetCount();
    m_positions.assign(childCount + 1, Vec2<float>());
    m_itemSizes.assign(childCount + 1, Vec2<float>());
    m_itemSizes[0] = m_form->size.GetValue();
    for (uint64_t i = 0; i < childCount; ++i) {
        if (const NodeBase* child = children.GetNode(i)) {
            Vec3<float> childSize;
            child->GetBBoxSize(childSize);
            m_itemSizes[i + 1] = Vec2<float>(childSize.x, childSize.y);
        }
    }
    m_groupSizes.assign(m_groupList.size(), Vec2<float>());
    m_groupCenters.assign(m_groupList.size(), Vec2<float>());

    const size_t count = std::min(m_constraintKinds.size(), m_constraintGroups.size());
    for (size_t j = 0; j < count; ++j) {
        // Group numbers were checked against the group list they were parsed with; that list is current.
        const std::vector<int32_t>& list = m_constraintGroups[j];
        if (list.empty())
            continue;
        const int32_t kind = m_constraintKinds[j];
        const float d = m_constraintValues[j];
        switch (kind) {
        case AlignLeft:
        case AlignHorizontal:
        case AlignRight:
            _Align(list, 0, kind - AlignHorizontal, kind - AlignHorizontal);
            break;
        case AlignTop:
        case AlignVertical:
        case AlignBottom:
            _Align(list, 1, AlignVertical - kind, AlignVertical - kind);
            break;
        case AlignLeftBy:
            _AlignBy(list, 0, -1, d);
            break;
        case AlignHorizontalBy:
            _AlignBy(list, 0, 0, d);
            break;
        case AlignRightBy:
            _AlignBy(list, 0, 1, -d);
            break;
        case AlignTopBy:
            _AlignBy(list, 1, 1, -d);
            break;
        case AlignVerticalBy:
            _AlignBy(list, 1, 0, -d);
            break;
        case AlignBottomBy:
            _AlignBy(list, 1, -1, d);
            break;
        case SpreadHorizontal:
        case SpreadVertical:
            _Spread(list, kind == SpreadVertical);
            break;
        case SpreadHorizontalInside:
        case SpreadVerticalInside:
            _SpreadInside(list, kind == SpreadVerticalInside, 0);
            break;
        case SpreadHorizontalInsideBy:
        case SpreadVerticalInsideBy:
            _SpreadInside(list, kind == SpreadVerticalInsideBy, d);
            break;
        case SpreadHorizontalBy:
        case SpreadVerticalBy:
            _SpreadBy(list, kind == SpreadVerticalBy, d);
            break;
        case SpreadHorizontalReverseBy:
        case SpreadVerticalReverseBy:
            _SpreadReverseBy(list, kind == SpreadVerticalReverseBy, d);
            break;
        default:
            break;
        }
    }
}

// edge: -1 low, 0 centre, 1 high; reduce: -1 smallest, 0 mean, 1 largest.
void FormLayout::_Align(const std::vector<int32_t>& groups, int axis, int edge, int reduce) {
    float target = 0;
    for (size_t k = 0; k < groups.size(); ++k) {
        _Measure(groups[k], axis);
        const float value = _Edge(groups[k], axis, edge);
        if (reduce == 0)
            target += value;
        else if (k == 0)
            target = value;
        else
            target = reduce < 0 ? std::min(target, value) : std::max(target, value);
    }
    if (reduce == 0)
        target /= static_cast<float>(groups.size());
    for (int32_t group : groups)
        _Place(group, axis, edge, target);
}

void FormLayout::_AlignBy(const std::vector<int32_t>& groups, int axis, int edge, float step) {
    if (groups.size() < 2)
        return;
    _Measure(groups[0], axis);
    float target = _Edge(groups[0], axis, edge);
    for (size_t k = 1; k < groups.size(); ++k) {
        target += step;
        _Place(groups[k], axis, edge, target);
    }
}

// The first and last groups stay; the step between the others is the distance between those two
// centres divided by the number of gaps.
void FormLayout::_Spread(const std::vector<int32_t>& groups, int axis) {
    const size_t m = groups.size();
    if (m < 3)
        return;
    float previous = _Measure(groups[0], axis);
    _Measure(groups[m - 1], axis);
    const float step =
        (_Edge(groups[m - 1], axis, 0) - _Edge(groups[0], axis, 0)) / static_cast<float>(m - 1);
    float target = _Edge(groups[0], axis, 0);
    for (size_t k = 1; k + 1 < m; ++k) {
        const float extent = _Measure(groups[k], axis);
        target += (previous + extent) / 2 + step;
        _Place(groups[k], axis, 0, target);
        previous = extent;
    }
}

// The groups fill the form's extent, less the margin on each side, with equal gaps.
void FormLayout::_SpreadInside(const std::vector<int32_t>& groups, int axis, float margin) {
    const size_t m = groups.size();
    const float inside = m_itemSizes[0][axis] - 2 * margin;
    std::vector<float> extents(m);
    float sum = 0;
    for (size_t k = 0; k < m; ++k) {
        extents[k] = _Measure(groups[k], axis);
        sum += extents[k];
    }
    const float gap = m > 1 ? (inside - sum) / static_cast<float>(m - 1) : 0;
    float target = extents[0] / 2 - inside / 2;
    _Place(groups[0], axis, 0, target);
    for (size_t k = 1; k < m; ++k) {
        target += (extents[k - 1] + extents[k]) / 2 + gap;
        _Place(groups[k], axis, 0, target);
    }
}

void FormLayout::_SpreadBy(const std::vector<int32_t>& groups, int axis, float gap) {
    float previous = _Measure(groups[0], axis);
    float target = _Edge(groups[0], axis, 0);
    for (size_t k = 1; k < groups.size(); ++k) {
        const float extent = _Measure(groups[k], axis);
        target += (previous + extent) / 2 + gap;
        _Place(groups[k], axis, 0, target);
        previous = extent;
    }
}

void FormLayout::_SpreadReverseBy(const std::vector<int32_t>& groups, int axis, float gap) {
    const size_t m = groups.size();
    float previous = _Measure(groups[m - 1], axis);
    float target = _Edge(groups[m - 1], axis, 0);
    for (size_t k = m - 1; k-- > 0;) {
        const float extent = _Measure(groups[k], axis);
        target -= (previous + extent) / 2 + gap;
        _Place(groups[k], axis, 0, target);
        previous = extent;
    }
}

float FormLayout::_Measure(int32_t group, int axis) {
    if (group < 0 || static_cast<size_t>(group) >= m_groupList.size())
        return 0;
    bool any = false;
    float low = 0;
    float high = 0;
    for (int32_t item : m_groupList[group]) {
        // Items were checked against the child count of the last groups parse; skip any the list lost.
        if (item < 0 || static_cast<size_t>(item) >= m_positions.size())
            continue;
        const float half = m_itemSizes[item][axis] / 2;
        const float itemLow = m_positions[item][axis] - half;
        const float itemHigh = m_positions[item][axis] + half;
        low = any ? std::min(low, itemLow) : itemLow;
        high = any ? std::max(high, itemHigh) : itemHigh;
        any = true;
    }
    if (!any)
        return 0;
    m_groupSizes[group][axis] = high - low;
    m_groupCenters[group][axis] = (low + high) / 2;
    return high - low;
}

float FormLayout::_Edge(int32_t group, int axis, int edge) const {
    if (group < 0 || static_cast<size_t>(group) >= m_groupSizes.size())
        return 0;
    return m_groupCenters[group][axis] + static_cast<float>(edge) * m_groupSizes[group][axis] / 2;
}

void FormLayout::_Move(int32_t group, int axis, float distance) {
    if (group < 0 || static_cast<size_t>(group) >= m_groupList.size())
        return;
    for (int32_t item : m_groupList[group])
        if (item >= 0 && static_cast<size_t>(item) < m_positions.size())
            m_positions[item][axis] += distance;
}

void FormLayout::_Place(int32_t group, int axis, int edge, float target) {
    _Measure(group, axis);
    _Move(group, axis, target - _Edge(group, axis, edge));
}

void FormLayout::_LogContent(const std::string& message) const {
    if (BrowserContext* browser = m_form->GetBrowserContext())
        browser->LogContent(message);
}

} // namespace core
