#pragma once

#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/GeometryNode.h"

#include <type_traits>

namespace core {

// The particle nodes share the table-backed field access, visits and clone of the geometry nodes; their
// fields, their bases' included, store the delivered value and send its event.
template <class T, class Base> class ParticleNode : public GeometryNode<T, Base> {
public:
    using GeometryNode<T, Base>::GeometryNode;

protected:
    template <class F, class C>
    static void AddStored(FieldTable<T>& table, int typeCode, const char* name, F C::*field,
                          int access = AccessCode::InputOutput) {
        table.AddEntry(typeCode, name, access, field,
                       [field](T& node, NodeField* value) { StoreDelivered(node.*field, value); });
    }
    template <class F, class C>
    static void AddNodes(FieldTable<T>& table, int typeCode, const char* name, F C::*field,
                         int access = AccessCode::InputOutput) {
        table.AddEntry(typeCode, name, access, field, [field](T& node, NodeField* value) {
            if constexpr (std::is_base_of_v<MFGenericNode, F>)
                StoreDeliveredNodes(node.*field, value);
            else
                StoreDeliveredNode(node.*field, value);
        });
    }
};

} // namespace core
