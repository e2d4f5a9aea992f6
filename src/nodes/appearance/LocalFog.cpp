#include "nodes/appearance/LocalFog.h"

#include "core/abstract/ParentLinks.h"
#include "core/fields/NodeField.h"
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

LocalFog::LocalFog(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeLocalFog);
}

LocalFog::~LocalFog() {
    DeleteOutputRoutes();
}

void LocalFog::BuildFieldTable(FieldTable<LocalFog>& table) {
    table.SetName("LocalFog");
    table.AddEntry(FieldCode::SFColor, "color", AccessCode::InputOutput, &LocalFog::m_color,
                   [](LocalFog& node, NodeField* value) { StoreDelivered(node.m_color, value); });
    table.AddEntry(FieldCode::SFBool, "enabled", AccessCode::InputOutput, &LocalFog::enabled,
                   &LocalFog::SetEnabled);
    table.AddEntry(FieldCode::SFString, "fogType", AccessCode::InputOutput, &LocalFog::m_fogType,
                   &LocalFog::SetFogType);
    table.AddEntry(FieldCode::SFFloat, "visibilityRange", AccessCode::InputOutput,
                   &LocalFog::m_visibilityRange,
                   [](LocalFog& node, NodeField* value) { StoreDelivered(node.m_visibilityRange, value); });
    table.AddEntry(FieldCode::SFFloat, "startDistance", AccessCode::InputOutput, &LocalFog::m_startDistance,
                   [](LocalFog& node, NodeField* value) { StoreDelivered(node.m_startDistance, value); });
    table.AddMetadataEntry();
}

void LocalFog::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    FogInterface::GetTypes(types);
}

bool LocalFog::IsOfType(int code) const {
    return ChildBase::IsOfType(code) || FogInterface::IsOfType(code);
}

void LocalFog::SetFogType(NodeField* value) {
    if (StoreDelivered(m_fogType, value))
        ParseFogType();
}

// Only a change moves the count, so a repeated FALSE cannot take the group below its real count.
void LocalFog::SetEnabled(NodeField* value) {
    const auto* delivered = DeliveredAs<SF<bool>>(value);
    if (!delivered || delivered->GetValue() == enabled.GetValue())
        return;
    enabled.SetValueAndNotify(delivered->GetValue());
    SetParentScopeCounted(this, enabled.GetValue());
}

bool LocalFog::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field) || !field->GetOwnerNode())
        return false;
    ParentLinks::CountNewParent(field, enabled.GetValue());
    return true;
}

bool LocalFog::RemoveParent(NodeField* field) {
    SPtr<NodeBase> self(this);
    ParentLinks::UncountParent(*this, field, enabled.GetValue());
    return NodeBase::RemoveParent(field);
}

// The copy is counted enabled while its field takes it; a disabled source leaves it uncounted again.
NodeBase* LocalFog::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<LocalFog*>(AppearanceNode::Clone(parentField, target));
    copy->CopyFogMode(*this);
    if (!copy->enabled.GetValue())
        RemoveFromParentScopeCount(copy);
    return copy;
}

} // namespace core
