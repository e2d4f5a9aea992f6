#pragma once

#include "core/abstract/PointingDeviceSensorBase.h"
#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

namespace core {

class Namespace;
class NodeField;

// The clone rule every pointing-device sensor shares: a copy whose copied enabled is FALSE leaves the
// sensor lists its new parent put it in.
template <class T, class Base> class PointingSensorNode : public InteractionNode<T, Base> {
public:
    using InteractionNode<T, Base>::InteractionNode;

    NodeBase* Clone(NodeField* parentField, Namespace* target) override {
        NodeBase* copy = InteractionNode<T, Base>::Clone(parentField, target);
        if (!static_cast<T*>(copy)->GetEnabled()->GetValue())
            RemoveSensorFromParents(copy);
        return copy;
    }
};

// The enabled entry of a pointing-device sensor, through the base's handler.
template <class T> void AddPointingEnabledEntry(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetEnabled(); },
        [](T& node, NodeField* value) { node.SetEnabled(value); });
}

// The description entry: stored and sent whatever the old value.
template <class T> void AddDescriptionEntry(FieldTable<T>& table) {
    AddStoredEntry(table, FieldCode::SFString, "description", AccessCode::InputOutput,
                   &PointingDeviceSensorBase::GetDescriptionField);
}

} // namespace core
