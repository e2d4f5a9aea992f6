#pragma once

#include "core/util/PackedAllocation.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace core {

class Namespace;
class NodeBase;
class NodeField;
class RootContext;
class RouteVector;

// What queueing, delivery and the end of a cascade read of a route lies in its first bytes.
inline constexpr size_t kRoutePrefetchBytes = 56;

// Connects one field of a source node to one field of a destination node. A route is
// owned by the graph: whoever deletes it disconnects it first.
class Route {
public:
    // Packed per size, so a world's routes lie in the order its file made them.
    static void* operator new(size_t bytes) { return AllocatePacked(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { FreePacked(block, bytes); }

    // Connects the ends without checking types (CreateRoute checks).
    Route(uint16_t sourceIndex, NodeBase* sourceNode, uint16_t destIndex, NodeBase* destNode);
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;
    virtual ~Route();

    // Takes the route out of its source field, the destination's pending list and
    // route list, and its namespace.
    virtual void Disconnect();
    virtual void Deliver();
    virtual void Queue();
    virtual bool IsImmediate() const { return false; }

    // The scope whose route vector the route belongs in, from the kinds of its ends.
    Namespace* GetNamespace() const;
    Namespace* GetRegisteredNamespace() const { return m_namespace; }

    void SetSource(NodeField* field, uint16_t index);
    void SetDestinationIndex(uint16_t index) { m_destIndex = index; }

    NodeBase* GetSourceNode() const { return m_sourceNode; }
    NodeField* GetSourceField() const { return m_sourceField; }
    uint16_t GetSourceIndex() const { return m_sourceIndex; }
    NodeBase* GetDestinationNode() const { return m_destNode; }
    uint16_t GetDestinationIndex() const { return m_destIndex; }
    int32_t GetEventCount() const { return m_eventCount; }
    bool IsDelivering() const { return m_delivering != 0; }

protected:
    // An unconnected route; subclasses fill in the ends.
    Route() = default;

    // What queueing, delivery and the end of a cascade read comes first (kRoutePrefetchBytes), so that the
    // walks of a big world's cascade can ask for it ahead in one or two lines.
    NodeField* m_sourceField = nullptr;
    NodeBase* m_destNode = nullptr;
    int32_t m_eventCount = 0;
    uint16_t m_destIndex = 0xFFFF;
    uint16_t m_sourceIndex = 0xFFFF;
    uint8_t m_delivering = 0;

private:
    friend class RootContext;
    friend class RouteList;
    friend class RouteVector;

    void RegisterInNamespace();
    void UnregisterFromNamespace();

    // Positions of the route's entries in its context's pending list, so that a disconnection nulls them
    // without searching the list. Nearly every route is queued once a cascade: the first position is kept
    // in the route itself, so queueing and clearing reach no block of their own.
    class PendingSlots {
    public:
        void Add(size_t slot) {
            if (m_first == kNone) {
                m_first = slot;
                return;
            }
            if (!m_more)
                m_more = std::make_unique<std::vector<size_t>>();
            m_more->push_back(slot);
        }
        void Clear() {
            m_first = kNone;
            if (m_more)
                m_more->clear();
        }
        template <class F> void ForEach(F&& f) const {
            if (m_first == kNone)
                return;
            f(m_first);
            if (m_more)
                for (size_t slot : *m_more)
                    f(slot);
        }

    private:
        static constexpr size_t kNone = SIZE_MAX;
        size_t m_first = kNone;
        // Held apart: a route queued more than once a cascade is rare, and the route stays small.
        std::unique_ptr<std::vector<size_t>> m_more;
    };
    PendingSlots m_pendingSlots;

protected:
    NodeBase* m_sourceNode = nullptr;
    Namespace* m_namespace = nullptr;

private:
    // Position in the owning namespace's route vector, for removal without a search.
    size_t m_namespaceSlot = 0;
    // Positions in the source field's and the destination node's route lists.
    size_t m_listSlots[2] = {SIZE_MAX, SIZE_MAX};
};

} // namespace core
