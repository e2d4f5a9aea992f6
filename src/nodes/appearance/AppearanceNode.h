#pragma once

#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

#include <concepts>

namespace core {

class RootContext;

// The appearance nodes share the table-backed field access, the guarded visits and the
// clone of the geometry nodes; on top they store delivered nodes through the fields'
// own category and cycle checks.
template <class T, class Base> class AppearanceNode : public GeometryNode<T, Base> {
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

    // The plain SFNode handler; true when the field now holds the delivered node, false
    // for a value of another type or a node the field refused.
    static bool StoreNode(SFGenericNode& field, const NodeField* value) {
        const auto* delivered = dynamic_cast<const SFGenericNode*>(value);
        if (!delivered)
            return false;
        field.SetValueAndNotify(*delivered);
        return field.GetNode() == delivered->GetNode();
    }
    // The plain MFNode handler.
    static bool StoreNodes(MFGenericNode& field, const NodeField* value) {
        const auto* delivered = dynamic_cast<const MFGenericNode*>(value);
        if (!delivered)
            return false;
        field.SetValueAndNotify(*delivered);
        return true;
    }
};

} // namespace core
