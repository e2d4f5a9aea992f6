#pragma once

#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

#include <concepts>

namespace core {

// The sound nodes share the table-backed field access, visits and clone of the other node folders.
template <class T, class Base> class SoundNode : public GeometryNode<T, Base> {
public:
    using GeometryNode<T, Base>::GeometryNode;

protected:
    // An entry whose handler stores the delivered value and sends the event, nothing more.
    template <class F, class C>
    requires std::derived_from<T, C>
    static void AddPlainEntry(FieldTable<T>& table, const char* name, int access, F C::*field) {
        table.AddEntry(F::kTypeCode, name, access, field,
                       [field](T& node, NodeField* value) { StoreDelivered(node.*field, value); });
    }

    // An entry that stores and sends like a plain one, then lets the node react.
    template <class F, class C>
    requires std::derived_from<T, C>
    static void AddReactingEntry(FieldTable<T>& table, const char* name, int access, F C::*field,
                                 void (T::*react)()) {
        table.AddEntry(F::kTypeCode, name, access, field, [field, react](T& node, NodeField* value) {
            if (StoreDelivered(node.*field, value))
                (node.*react)();
        });
    }

    // The delivered node stored through the field's own category and cycle checks, and sent.
    template <class F>
    requires std::derived_from<F, SFGenericNode>
    static void AddNodeEntry(FieldTable<T>& table, const char* name, F T::*field) {
        table.AddEntry(FieldCode::SFNode, name, AccessCode::InputOutput, field, [field](T& node, NodeField* value) {
            if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
                (node.*field).SetValueAndNotify(*delivered);
        });
    }
};

} // namespace core
