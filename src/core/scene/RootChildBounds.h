#pragma once

#include "core/math/Vec3.h"
#include "core/nodefields/MFGenericNode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

class NodeBase;

// The box around a list of children and the subtree flags they carry, kept per child so that bringing
// them up to date visits only the children marked since the last time. A big world's root holds many
// children and few of them change in a frame; each visit of one may wait for memory.
//
// The result is the one a pass over every child in list order gives (the first box seeds the union, a
// child of size 0 0 0 has none): the union is gathered again from the kept boxes, in list order, only when
// a changed box reached its edge.
class RootChildBounds {
public:
    // A child linked to the list was marked changed while it was unmarked. Its address and slot are kept,
    // never read through: it may be gone from the list, or gone, by the next update.
    void NoteMarked(const NodeBase& child, size_t listSize);
    // The list itself changed: the next update goes over all of it.
    void NoteListChanged() { m_listChanged = true; }
    // Updates the children marked since the last call (every child once the list changed), then the
    // union of their boxes and their flags.
    void Update(const MFGenericNode& list);

    bool IsEmpty() const { return m_union.empty; }
    // The union's corners; only while it is not empty.
    const Vec3<float>& GetLow() const { return m_union.low; }
    const Vec3<float>& GetHigh() const { return m_union.high; }
    uint8_t GetFlags() const;

private:
    struct Box {
        Vec3<float> low;
        Vec3<float> high;
        bool empty = true;
    };
    // One per distinct child, in the order of its first place in the list.
    struct Leaf {
        NodeBase* node = nullptr;
        Box box;
        uint8_t flags = 0;
        // Updated in the call of this number already (m_pass).
        uint8_t visitedIn = 0;
        // Visited in every update (see m_revisit).
        bool always = false;
    };
    struct Mark {
        const NodeBase* node;
        uint32_t slot;
    };

    void _Rebuild(const MFGenericNode& list);
    // False when the child's update changed the list: the leaves' nodes may be gone.
    bool _Visit(uint32_t leaf);
    static Box _Read(const NodeBase& child);
    static void _ReadInto(const NodeBase& child, Box& box);
    void _Count(uint8_t flags, int step);
    // Whether the union may differ once the box was replaced.
    bool _MovesUnion(const Box& before, const Box& after) const;
    bool _ReachesEdge(const Box& box) const;
    void _Gather();
    // Whether a mark of the child reaches this list alone: it is linked to the list and to no other root's.
    static bool _MarksReachOnlyHere(const NodeBase& child, const MFGenericNode& list);

    // A child's slot (NodeBase::GetBoundsSlot) is its leaf here.
    std::vector<Leaf> m_leaves;
    std::vector<Mark> m_marked;
    // Children whose changes no mark names by its slot here: not linked to the list (placed without a link),
    // placed in another root as well (whose slot the node keeps), or still marked after their update (a box
    // not final yet). Each update visits them, as a pass over the whole list would.
    std::vector<uint32_t> m_revisit;
    // The lists an update works through while new marks come in.
    std::vector<Mark> m_visiting;
    std::vector<uint32_t> m_revisiting;
    // Numbers the updates, so that a leaf's mark of its visit needs no clearing afterwards: when the number
    // wraps, every leaf's mark is cleared once.
    uint8_t m_pass = 0;
    // Leaves carrying FlagPreprocess and FlagEnvSensor.
    uint32_t m_preprocessCount = 0;
    uint32_t m_envSensorCount = 0;
    Box m_union;
    bool m_gather = false;
    bool m_updating = false;
    // More marks came than the list has children: the next update goes over the whole list.
    bool m_overflow = false;
    bool m_listChanged = true;
};

// A root's children: a change of the list itself tells the bounds kept of them.
class RootChildList : public MFGenericNode {
public:
    RootChildList(NodeBase* owner, RootChildBounds& bounds) : MFGenericNode(owner), m_bounds(bounds) {}

protected:
    void OnListChanged() override { m_bounds.NoteListChanged(); }

private:
    RootChildBounds& m_bounds;
};

} // namespace core
