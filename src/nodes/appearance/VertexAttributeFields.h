#pragma once

#include "core/abstract/VertexAttributeBase.h"
#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

// The geometries that hold an attribute node rebuild their attribute data when told with the float
// attribute's number, whichever attribute class changed.
inline void ReportVertexAttributeChange(VertexAttributeBase& node) {
    node.NotifyParentsChanged(NodeTypeFloatVertexAttribute, 0);
}

// The "name" entry of the three attribute tables: stored and sent, nobody else told.
template <class T> void AddVertexAttributeNameEntry(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::SFString, "name", AccessCode::InputOutput, [](T& node) { return &node.GetNameField(); },
        [](T& node, NodeField* value) { StoreDelivered(node.GetNameField(), value); });
}

} // namespace core
