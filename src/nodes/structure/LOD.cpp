/*
 * Picks which child of a group is shown and records how far each child's caches have been built.
 * ChooseLevel only computes an index, from distance or from the performance level; ShowLevel
 * stores one and sends level_changed. The cache states sit in a vector parallel to the children,
 * under their own lock, and UpdateBounds consults them to decide which children count towards the
 * box. The handlers that change the children reset these states, so a level must be marked ready
 * again before it counts.
 */
#include "nodes/structure/LOD.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Between these two rates the performance level holds still, so small swings in frame rate do not
// flip levels back and forth.
constexpr float kSlowFrameRate = 15.0f;
constexpr float kFastFrameRate = 25.0f;

} // namespace

LOD::LOD(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeLOD);
}

LOD::~LOD() {
    DeleteOutputRoutes();
}

void LOD::BuildFieldTable(FieldTable<LOD>& table) {
    constexpr int kInit = AccessCode::InitializeOnly;
    table.SetName("LOD");
    table.AddEntry(
        FieldCode::MFNode, "addChildren", AccessCode::InputOnly,
        [](LOD& node) -> NodeField* { return &node.GetAddChildrenField(); }, &LOD::SetAddChildren);
    table.AddEntry(
        FieldCode::MFNode, "removeChildren", AccessCode::InputOnly,
        [](LOD& node) -> NodeField* { return &node.GetRemoveChildrenField(); }, &LOD::SetRemoveChildren);
    table.AddEntry(
        FieldCode::MFNode, "children", AccessCode::InputOutput,
        [](LOD& node) -> NodeField* { return &node.GetChildrenField(); }, &LOD::SetChildren);
    table.AddEntry(FieldCode::SFVec3f, "center", kInit, &LOD::center, &LOD::SetCenter);
    table.AddEntry(FieldCode::MFFloat, "range", kInit, &LOD::range, &LOD::SetRange);
    table.AddEntry(FieldCode::SFInt32, "level_changed", AccessCode::OutputOnly, &LOD::levelChanged);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
    table.AddEntry(FieldCode::SFBool, "forceTransitions", kInit, &LOD::forceTransitions,
                   &LOD::SetForceTransitions);
    table.AddEntry(FieldCode::SFBool, "useBBoxCenter", kInit, &LOD::useBBoxCenter, &LOD::SetUseBBoxCenter);
}

// The table has an entry for "children" only, so the alias is swapped before the lookup and both
// names give the same index.
uint16_t LOD::GetFieldIndex(std::string_view name) const {
    return StructureNode::GetFieldIndex(name == "level" ? std::string_view("children") : name);
}

bool LOD::UpdateBounds(bool) {
    constexpr uint8_t kSubtreeFlags = FlagPreprocess | FlagEnvSensor;
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    // Read before the flags are cleared below, because the branch for an explicit size returns it.
    const bool wasChanged = HasFlag(FlagChanged);
    // Rebuilt from the ready children in the loop, so a flag does not outlive the child that
    // caused it.
    ClearFlags(kSubtreeFlags);
    // Levels whose caches are still being built are left to the builder.
    std::vector<NodeBase*> ready;
    for (uint64_t i = 0; i < m_children.GetCount(); ++i) {
        NodeBase* child = m_children.GetNode(i);
        if (!child || GetLevelState(static_cast<int32_t>(i)) != LevelReady)
            continue;
        // The child is updated before its flags are read here and its box is read further down.
        child->UpdateBounds();
        SetFlags(child->GetFlags() & kSubtreeFlags);
        ready.push_back(child);
    }
    ClearFlags(FlagChanged | FlagChildChanged);
    // An explicit bboxSize is taken as it stands. A change in a child alone cannot alter that box,
    // so the result is true only if the node itself was marked changed.
    if (!ChildBounds::IsComputedSize(m_bboxSize.GetValue())) {
        SetComputedBox(m_bboxCenter.GetValue(), m_bboxSize.GetValue());
        return wasChanged;
    }
    BoxUnion box;
    for (NodeBase* child : ready) {
        Vec3<float> size;
        Vec3<float> childCenter;
        child->GetBBoxSize(size);
        child->GetBBoxCenter(childCenter);
        box.Add(childCenter, size);
    }
    Vec3<float> low = box.GetCenter() - box.GetSize() * 0.5f;
    Vec3<float> high = box.GetCenter() + box.GetSize() * 0.5f;
    const std::vector<float>& ranges = range.GetValue();
    if (!ranges.empty()) {
        // The level can be one past the last range, or -1 without children, so it is clamped at
        // both ends. With ranges {10, 50} and level 2 the index is 1 and r is 50; a center x of 5
        // then stretches the box to cover at least -45 to 55 on that axis.
        const size_t index = std::min(ranges.size() - 1, static_cast<size_t>(std::max(GetLevel(), 0)));
        const float r = ranges[index];
        const Vec3<float>& c = center.GetValue();
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], c[i] - r);
            high[i] = std::max(high[i], c[i] + r);
        }
    }
    SetComputedBox((low + high) * 0.5f, high - low);
    return true;
}

// The first match wins, so ranges are expected in ascending order, and n ranges separate n + 1
// levels. The comparison is strict: with {10, 50}, distance 5 gives 0, 10 gives 1 and 60 gives 2.
int32_t LOD::LevelForDistance(const std::vector<float>& ranges, float distance) {
    for (size_t i = 0; i < ranges.size(); ++i)
        if (distance < ranges[i])
            return static_cast<int32_t>(i);
    return static_cast<int32_t>(ranges.size());
}

// Moves by at most one level per call. From level 3, a rate of 12 gives 4, 30 gives 2 and 20
// leaves 3.
int32_t LOD::AdjustPerformanceLevel(int32_t level, float framesPerSecond) {
    if (framesPerSecond > kFastFrameRate && level > 0)
        return level - 1;
    if (framesPerSecond < kSlowFrameRate && level < kMaxPerformanceLevel)
        return level + 1;
    return level;
}

// Changes nothing in the node; the result takes effect once it is passed to ShowLevel. The
// performance level is ignored as soon as range has an entry.
int32_t LOD::ChooseLevel(const Vec3<float>& viewer, int32_t performanceLevel) const {
    const uint64_t count = m_children.GetCount();
    if (count == 0)
        return -1;
    int32_t level = performanceLevel;
    const std::vector<float>& ranges = range.GetValue();
    if (!ranges.empty()) {
        const Vec3<float> from = useBBoxCenter.GetValue() ? m_bboxCenter.GetValue() : center.GetValue();
        const Vec3<float> d = viewer - from;
        level = LevelForDistance(ranges, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    level = std::max(level, 0);
    // There may be fewer children than ranges allow for: with two children, ranges {10, 50} and
    // distance 60, level 2 becomes 1. The cast to unsigned relies on the negative values having
    // been raised to 0 just above.
    return static_cast<uint64_t>(level) >= count ? static_cast<int32_t>(count - 1) : level;
}

int32_t LOD::GetLevel() const {
    std::lock_guard<std::mutex> lock(m_levelLock);
    return m_level;
}

void LOD::ShowLevel(int32_t level) {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_levelLock);
        changed = level != m_level;
        m_level = level;
    }
    // Sent outside the lock because a receiver may call GetLevel, which takes the same
    // non-recursive mutex and would deadlock.
    if (changed)
        levelChanged.SetValueAndNotify(level);
}

// The caller must hold m_levelStateLock. Growing adds entries as LevelNone and shrinking drops the
// last ones; the states in between are kept.
void LOD::_FitLevelStates() {
    const size_t count = static_cast<size_t>(m_children.GetCount());
    if (m_levelStates.size() != count)
        m_levelStates.resize(count, LevelNone);
}

// Not const, since it may first resize the states to the child count. An index outside the
// children reads as LevelNone.
uint8_t LOD::GetLevelState(int32_t level) {
    std::lock_guard<std::mutex> lock(m_levelStateLock);
    _FitLevelStates();
    if (level < 0 || static_cast<size_t>(level) >= m_levelStates.size())
        return LevelNone;
    return m_levelStates[static_cast<size_t>(level)];
}

void LOD::SetLevelState(int32_t level, uint8_t state) {
    {
        std::lock_guard<std::mutex> lock(m_levelStateLock);
        _FitLevelStates();
        // A state for a child that no longer exists is dropped, and the node is not marked
        // changed.
        if (level < 0 || static_cast<size_t>(level) >= m_levelStates.size())
            return;
        m_levelStates[static_cast<size_t>(level)] = state;
    }
    MarkChanged();
}

// Searches upwards only, and a negative level starts at 0. With states {4, 0, 4}, level 1 finds 2,
// although level 0 is ready too.
int32_t LOD::FindReadyLevel(int32_t level) {
    std::lock_guard<std::mutex> lock(m_levelStateLock);
    _FitLevelStates();
    for (size_t i = static_cast<size_t>(std::max(level, 0)); i < m_levelStates.size(); ++i)
        if (m_levelStates[i] == LevelReady)
            return static_cast<int32_t>(i);
    return -1;
}

void LOD::_ResetLevelStates() {
    {
        std::lock_guard<std::mutex> lock(m_levelStateLock);
        // Overwrites every state instead of just resizing: after an edit an index may stand for
        // another child even if the count is the same.
        m_levelStates.assign(static_cast<size_t>(m_children.GetCount()), LevelNone);
    }
    MarkChildChanged();
}

void LOD::SetAddChildren(NodeField* value) {
    // The base class changes the children first, so that the reset sizes the states by the new
    // count. The two handlers below keep the same order.
    Group3DBase::SetAddChildren(value);
    _ResetLevelStates();
}

void LOD::SetRemoveChildren(NodeField* value) {
    Group3DBase::SetRemoveChildren(value);
    _ResetLevelStates();
}

void LOD::SetChildren(NodeField* value) {
    Group3DBase::SetChildren(value);
    _ResetLevelStates();
}

void LOD::SetCenter(NodeField* value) {
    StoreDelivered(center, value);
}

void LOD::SetRange(NodeField* value) {
    StoreDelivered(range, value);
}

void LOD::SetForceTransitions(NodeField* value) {
    StoreDelivered(forceTransitions, value);
}

void LOD::SetUseBBoxCenter(NodeField* value) {
    StoreDelivered(useBBoxCenter, value);
}

} // namespace core
