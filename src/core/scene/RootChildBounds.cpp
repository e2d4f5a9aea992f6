#include "core/scene/RootChildBounds.h"

#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/fields/NodeField.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/util/PrefetchAhead.h"

#include <algorithm>
#include <cstring>

namespace core {

namespace {

bool SameBits(const Vec3<float>& a, const Vec3<float>& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

} // namespace

void RootChildBounds::NoteMarked(const NodeBase& child, size_t listSize) {
    if (m_overflow)
        return;
    if (m_marked.size() >= listSize) {
        m_overflow = true;
        m_marked.clear();
        return;
    }
    m_marked.push_back({&child, child.GetBoundsSlot()});
}

uint8_t RootChildBounds::GetFlags() const {
    return static_cast<uint8_t>((m_preprocessCount ? NodeBase::FlagPreprocess : 0) |
                                (m_envSensorCount ? NodeBase::FlagEnvSensor : 0));
}

void RootChildBounds::Update(const MFGenericNode& list) {
    // A child's update that asks its root for bounds again finds them being made.
    if (m_updating)
        return;
    m_updating = true;
    bool whole = !m_overflow && !m_listChanged;
    if (whole) {
        if (++m_pass == 0) {
            for (Leaf& leaf : m_leaves)
                leaf.visitedIn = 0;
            m_pass = 1;
        }
        m_visiting.swap(m_marked);
        m_revisiting.swap(m_revisit);
        for (size_t i = 0; i < m_visiting.size() && whole; ++i) {
            if (i + kPrefetchDistance < m_visiting.size()) {
                const Mark& ahead = m_visiting[i + kPrefetchDistance];
                __builtin_prefetch(ahead.node);
                if (ahead.slot < m_leaves.size())
                    __builtin_prefetch(&m_leaves[ahead.slot]);
            }
            const Mark& mark = m_visiting[i];
            // The slot names the child's leaf only if the leaf names the child: the address alone is
            // compared, as a node that left the list may be gone.
            if (mark.slot < m_leaves.size() && m_leaves[mark.slot].node == mark.node)
                whole = _Visit(mark.slot);
        }
        for (size_t i = 0; i < m_revisiting.size() && whole; ++i)
            whole = _Visit(m_revisiting[i]);
        m_visiting.clear();
        m_revisiting.clear();
    }
    if (!whole)
        _Rebuild(list);
    else if (m_gather)
        _Gather();
    m_updating = false;
}

bool RootChildBounds::_Visit(uint32_t index) {
    if (m_leaves[index].visitedIn == m_pass)
        return true;
    NodeBase* child = m_leaves[index].node;
    child->UpdateBounds();
    if (m_listChanged)
        return false;
    Leaf& leaf = m_leaves[index];
    leaf.visitedIn = m_pass;
    const uint8_t flags = child->GetFlags() & NodeBase::kSubtreeFlags;
    if (flags != leaf.flags) {
        _Count(leaf.flags, -1);
        _Count(flags, 1);
        leaf.flags = flags;
    }
    // Read straight into the leaf: a box handed back on the stack was stored in parts and copied out
    // whole, which waited for the parts.
    const Box before = leaf.box;
    _ReadInto(*child, leaf.box);
    if (!m_gather && _MovesUnion(before, leaf.box))
        m_gather = true;
    if (leaf.always || child->HasFlag(NodeBase::kChangeFlags))
        m_revisit.push_back(index);
    return true;
}

void RootChildBounds::_Rebuild(const MFGenericNode& list) {
    m_overflow = false;
    m_marked.clear();
    m_revisit.clear();
    // Updated first, all of them: the list is then read while nothing can change it.
    for (size_t i = 0; i < list.GetNodes().size(); ++i) {
        PrefetchAhead(list.GetNodes().data(), list.GetNodes().size(), i);
        if (NodeBase* child = list.GetNodes()[i].Get())
            child->UpdateBounds();
    }
    m_listChanged = false;
    const std::vector<SPtr<NodeBase>>& children = list.GetNodes();
    m_leaves.clear();
    m_preprocessCount = 0;
    m_envSensorCount = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        PrefetchAhead(children.data(), children.size(), i);
        NodeBase* child = children[i].Get();
        if (!child)
            continue;
        // A child held twice counts at its first place.
        const uint32_t slot = child->GetBoundsSlot();
        if (slot < m_leaves.size() && m_leaves[slot].node == child)
            continue;
        const auto index = static_cast<uint32_t>(m_leaves.size());
        Leaf& leaf = m_leaves.emplace_back();
        leaf.node = child;
        leaf.box = _Read(*child);
        leaf.flags = child->GetFlags() & NodeBase::kSubtreeFlags;
        _Count(leaf.flags, 1);
        leaf.always = !_MarksReachOnlyHere(*child, list);
        if (!leaf.always)
            child->SetBoundsSlot(index);
        if (leaf.always || child->HasFlag(NodeBase::kChangeFlags))
            m_revisit.push_back(index);
    }
    _Gather();
}

RootChildBounds::Box RootChildBounds::_Read(const NodeBase& child) {
    Box box;
    _ReadInto(child, box);
    return box;
}

void RootChildBounds::_ReadInto(const NodeBase& child, Box& box) {
    Vec3<float> size;
    Vec3<float> center;
    child.GetBBoxSize(size);
    child.GetBBoxCenter(center);
    box.empty = size.x == 0 && size.y == 0 && size.z == 0;
    if (box.empty) {
        box.low = Vec3<float>();
        box.high = Vec3<float>();
        return;
    }
    box.low = center - size * 0.5f;
    box.high = center + size * 0.5f;
}

void RootChildBounds::_Count(uint8_t flags, int step) {
    if (flags & NodeBase::FlagPreprocess)
        m_preprocessCount += static_cast<uint32_t>(step);
    if (flags & NodeBase::FlagEnvSensor)
        m_envSensorCount += static_cast<uint32_t>(step);
}

bool RootChildBounds::_MovesUnion(const Box& before, const Box& after) const {
    if (before.empty && after.empty)
        return false;
    if (before.empty == after.empty && SameBits(before.low, after.low) && SameBits(before.high, after.high))
        return false;
    return m_union.empty || _ReachesEdge(before) || _ReachesEdge(after);
}

bool RootChildBounds::_ReachesEdge(const Box& box) const {
    if (box.empty)
        return false;
    // Written so that a NaN on either side counts as reaching.
    for (int axis = 0; axis < 3; ++axis)
        if (!(box.low[axis] > m_union.low[axis]) || !(box.high[axis] < m_union.high[axis]))
            return true;
    return false;
}

void RootChildBounds::_Gather() {
    m_gather = false;
    Box box;
    for (const Leaf& leaf : m_leaves) {
        if (leaf.box.empty)
            continue;
        if (box.empty) {
            box = leaf.box;
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            box.low[axis] = std::min(box.low[axis], leaf.box.low[axis]);
            box.high[axis] = std::max(box.high[axis], leaf.box.high[axis]);
        }
    }
    m_union = box;
}

bool RootChildBounds::_MarksReachOnlyHere(const NodeBase& child, const MFGenericNode& list) {
    bool linked = false;
    for (const NodeField* field : child.GetParentFields()) {
        if (field == &list) {
            linked = true;
            continue;
        }
        const NodeBase* owner = field->GetOwnerNode();
        if (owner && owner->GetNodeType() == NodeTypeRootNode)
            return false;
    }
    return linked;
}

} // namespace core
