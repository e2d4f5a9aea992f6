/*
 * Sets up a group that also carries the pickable interface, publishing the usual group fields
 * along with objectType and pickable. Type queries combine both base classes.
 */
#include "nodes/structure/PickableGroup.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PickableGroup::PickableGroup(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypePickableGroup);
}

PickableGroup::~PickableGroup() {
    DeleteOutputRoutes();
}

void PickableGroup::BuildFieldTable(FieldTable<PickableGroup>& table) {
    using T = PickableGroup;
    table.SetName("PickableGroup");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddMetadataEntry();
    table.AddEntry(
        FieldCode::MFString, "objectType", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.GetObjectTypeField(); },
        [](T& node, NodeField* value) { StoreDelivered(node.GetObjectTypeField(), value); });
    table.AddEntry(
        FieldCode::SFBool, "pickable", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.GetPickableField(); },
        [](T& node, NodeField* value) { StoreDelivered(node.GetPickableField(), value); });
    AddBoundsEntries(table);
}

// Both bases must add their codes, or the node would be listed as only one of its two kinds.
void PickableGroup::GetTypes(std::vector<int>& types) const {
    Group3DBase::GetTypes(types);
    PickableInterface::GetTypes(types);
}

// Asks the same two bases as GetTypes; keep the pair in step, so that a listed type is also
// confirmed here.
bool PickableGroup::IsOfType(int code) const {
    return Group3DBase::IsOfType(code) || PickableInterface::IsOfType(code);
}

} // namespace core
