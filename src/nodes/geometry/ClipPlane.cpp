#include "nodes/geometry/ClipPlane.h"

#include "core/abstract/ParentLinks.h"
#include "core/fields/NodeField.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ClipPlane::ClipPlane(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeClipPlane);
}

ClipPlane::~ClipPlane() {
    DeleteOutputRoutes();
}

void ClipPlane::BuildFieldTable(FieldTable<ClipPlane>& table) {
    table.SetName("ClipPlane");
    table.AddEntry(FieldCode::SFBool, "enabled", AccessCode::InputOutput, &ClipPlane::enabled,
                   &ClipPlane::SetEnabled);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFVec4f, "plane", AccessCode::InputOutput, &ClipPlane::plane,
                   &ClipPlane::SetPlane);
}

bool ClipPlane::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (!field->GetOwnerNode())
        return false;
    ParentLinks::CountNewParent(field, enabled.GetValue());
    return true;
}

bool ClipPlane::RemoveParent(NodeField* field) {
    ParentLinks::UncountParent(*this, field, enabled.GetValue());
    return NodeBase::RemoveParent(field);
}

// The copy was counted by AddParent while it still had the default TRUE; a disabled copy
// takes that back once its own value is in.
NodeBase* ClipPlane::Clone(NodeField* parentField, Namespace* target) {
    NodeBase* copy = GeometryNode::Clone(parentField, target);
    if (!static_cast<ClipPlane*>(copy)->enabled.GetValue())
        RemoveFromParentScopeCount(copy);
    return copy;
}

// An unchanged value is no change: no event and no count.
void ClipPlane::SetEnabled(NodeField* value) {
    const auto* delivered = DeliveredAs<SF<bool>>(value);
    if (!delivered || delivered->GetValue() == enabled.GetValue())
        return;
    enabled.SetValueAndNotify(delivered->GetValue());
    SetParentScopeCounted(this, enabled.GetValue());
}

void ClipPlane::SetPlane(NodeField* value) {
    StoreDelivered(plane, value);
}

} // namespace core
