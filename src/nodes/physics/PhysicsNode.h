#pragma once

#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/GeometryNode.h"

#include <cstdint>
#include <memory>

namespace core {

// What the physics engine keeps in a node: the simulated world, body, joint, geometry or space. The node
// owns it and deletes it first thing in its destructor, so nothing simulated outlives the node.
class PhysicsCache {
public:
    virtual ~PhysicsCache() = default;
};

// The physics nodes share the table-backed field access, visits and clone of the other node folders, plus
// the engine's cache and the change marks that tell it which fields to re-apply. A clone starts without
// a cache; inputs before the cache exists mark nothing, since creating it applies every field.
template <class T, class Base> class PhysicsNode : public GeometryNode<T, Base> {
public:
    using GeometryNode<T, Base>::GeometryNode;

    PhysicsCache* GetPhysicsCache() const { return m_cache.get(); }
    void SetPhysicsCache(std::unique_ptr<PhysicsCache> cache) {
        m_cache = std::move(cache);
        m_changes = 0;
    }
    void DropPhysicsCache() {
        m_cache.reset();
        m_changes = 0;
    }

    void MarkPhysicsChange(uint32_t bit) {
        if (m_cache)
            m_changes |= bit;
    }
    uint32_t GetPhysicsChanges() const { return m_changes; }
    void ClearPhysicsChanges() { m_changes = 0; }

protected:
    // Stores and sends; with a cache, marks the field for the engine.
    template <class F> static void AddMarkedEntry(FieldTable<T>& table, int typeCode, const char* name, F T::*field,
                                                  uint32_t bit, int access = AccessCode::InputOutput) {
        table.AddEntry(typeCode, name, access, field, [field, bit](T& node, NodeField* value) {
            if (StoreDelivered(node.*field, value))
                node.MarkPhysicsChange(bit);
        });
    }
    template <class F> static void AddStoredEntry(FieldTable<T>& table, int typeCode, const char* name, F T::*field,
                                                  int access = AccessCode::InputOutput) {
        table.AddEntry(typeCode, name, access, field,
                       [field](T& node, NodeField* value) { StoreDelivered(node.*field, value); });
    }
    template <class F> static void AddNodeEntry(FieldTable<T>& table, int typeCode, const char* name, F T::*field,
                                                int access = AccessCode::InputOutput) {
        table.AddEntry(typeCode, name, access, field, [field](T& node, NodeField* value) {
            if constexpr (std::is_base_of_v<MFGenericNode, F>)
                StoreDeliveredNodes(node.*field, value);
            else
                StoreDeliveredNode(node.*field, value);
        });
    }
    // Written by the engine only; a routed value is ignored.
    template <class F> static void AddOutputEntry(FieldTable<T>& table, int typeCode, const char* name, F T::*field) {
        table.AddEntry(typeCode, name, AccessCode::OutputOnly, field);
    }

private:
    std::unique_ptr<PhysicsCache> m_cache;
    uint32_t m_changes = 0;
};

} // namespace core
