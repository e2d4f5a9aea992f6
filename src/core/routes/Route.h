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
class RootContextLink;
class RouteVector;

// What queueing and delivery read of a route lies in its first bytes.
inline constexpr size_t kRoutePrefetchBytes = 52;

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
    bool IsDelivering() const { return m_delivering != 0; }
    // True while the route exists: whoever keeps the route's address without owning it asks this instead of
    // looking for the address among the routes left.
    std::shared_ptr<const bool> GetLiveness();

protected:
    // An unconnected route; subclasses fill in the ends.
    Route() = default;

    // What queueing and delivery read comes first (kRoutePrefetchBytes), so that the walks of a big world's
    // cascade can ask for it ahead in one or two lines.
    NodeField* m_sourceField = nullptr;
    NodeBase* m_destNode = nullptr;

private:
    friend class RootContext;
    friend class RouteList;
    friend class RouteVector;

    // The context whose pending list takes the route: that of the destination, which a node keeps for its
    // life. Held, so that queueing reads neither the destination node nor a context that is gone.
    RootContext* PendingContext() const;

    RootContextLink* m_contextLink = nullptr;
    // The cascade of the destination's context that m_eventCount and the pending positions belong to: a
    // context starting a cascade counts on, and a route's state from an earlier one is reset when it is
    // next queued, so that the end of a cascade need not reach every route it delivered.
    uint64_t m_cascade = 0;

protected:
    int32_t m_eventCount = 0;
    uint16_t m_destIndex = 0xFFFF;
    uint16_t m_sourceIndex = 0xFFFF;

private:
    void RegisterInNamespace();
    void UnregisterFromNamespace();

    // Positions of the route's entries in its context's pending list, so that a disconnection nulls them
    // without searching the list. Nearly every route is queued once a cascade: the first position is kept
    // in the route itself, so queueing reaches no block of its own.
    void AddPendingSlot(size_t slot) {
        if (m_firstPendingSlot == kNoSlot && slot < kNoSlot) {
            m_firstPendingSlot = static_cast<uint32_t>(slot);
            return;
        }
        if (!m_morePendingSlots)
            m_morePendingSlots = std::make_unique<std::vector<size_t>>();
        m_morePendingSlots->push_back(slot);
    }
    void ClearPendingSlots() {
        m_firstPendingSlot = kNoSlot;
        if (m_morePendingSlots)
            m_morePendingSlots->clear();
    }
    template <class F> void ForEachPendingSlot(F&& f) const {
        if (m_firstPendingSlot != kNoSlot)
            f(size_t{m_firstPendingSlot});
        if (m_morePendingSlots)
            for (size_t slot : *m_morePendingSlots)
                f(slot);
    }

    static constexpr uint32_t kNoSlot = UINT32_MAX;
    // The last field that queueing reads.
    uint32_t m_firstPendingSlot = kNoSlot;

protected:
    uint8_t m_delivering = 0;

private:
    // Held apart: a route queued more than once a cascade is rare, and the route stays small.
    std::unique_ptr<std::vector<size_t>> m_morePendingSlots;

protected:
    NodeBase* m_sourceNode = nullptr;
    Namespace* m_namespace = nullptr;

private:
    // Position in the owning namespace's route vector, for removal without a search.
    size_t m_namespaceSlot = 0;
    // Positions in the source field's and the destination node's route lists.
    uint32_t m_listSlots[2] = {UINT32_MAX, UINT32_MAX};
    // Made when first asked for; false from the route's deletion on.
    std::shared_ptr<bool> m_alive;
};

} // namespace core
