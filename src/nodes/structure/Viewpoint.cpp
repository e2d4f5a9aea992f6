/*
 * Describes a perspective viewpoint's fields to the node table and ties its lifetime to the bind
 * stacks. Destruction takes it off the stacks and viewpoint lists, and Clone clears the binding
 * state that the generic copy brought along.
 */
#include "nodes/structure/Viewpoint.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/ViewpointEntries.h"

namespace core {

Viewpoint::Viewpoint(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeViewpoint);
}

Viewpoint::~Viewpoint() {
    DeleteOutputRoutes();
    // Runs in the body, before the base parts that the context may still ask for are destroyed.
    LeaveLayers(*this);
}

void Viewpoint::BuildFieldTable(FieldTable<Viewpoint>& table) {
    table.SetName("Viewpoint");
    AddSetBindEntry(table);
    AddStoredEntry(table, FieldCode::SFFloat, "fieldOfView", AccessCode::InputOutput,
                   &Viewpoint::GetFieldOfViewField);
    AddViewpointPlacementEntries(table);
    AddRetainUserOffsetsEntry(table);
    table.AddMetadataEntry();
}

NodeBase* Viewpoint::Clone(NodeField* parentField, Namespace* target) {
    return CloneUnbound<Viewpoint>(StructureNode::Clone(parentField, target));
}

} // namespace core
