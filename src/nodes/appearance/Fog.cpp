#include "nodes/appearance/Fog.h"

#include "core/module/SPtr.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"

namespace core {

Fog::Fog(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeFog);
}

Fog::~Fog() {
    // The stacks hold no reference: a node that dies bound must leave them first.
    if (RootContext* context = GetRootContext(false))
        context->UnbindFromLayers(this);
    DeleteOutputRoutes();
}

void Fog::BuildFieldTable(FieldTable<Fog>& table) {
    table.SetName("Fog");
    table.AddEntry(FieldCode::SFColor, "color", AccessCode::InputOutput, &Fog::m_color,
                   [](Fog& node, NodeField* value) { StoreDelivered(node.m_color, value); });
    table.AddEntry(FieldCode::SFString, "fogType", AccessCode::InputOutput, &Fog::m_fogType,
                   &Fog::SetFogType);
    table.AddEntry(FieldCode::SFFloat, "visibilityRange", AccessCode::InputOutput, &Fog::m_visibilityRange,
                   [](Fog& node, NodeField* value) { StoreDelivered(node.m_visibilityRange, value); });
    table.AddEntry(FieldCode::SFFloat, "startDistance", AccessCode::InputOutput, &Fog::m_startDistance,
                   [](Fog& node, NodeField* value) { StoreDelivered(node.m_startDistance, value); });
    table.AddEntry(FieldCode::SFBool, "set_bind", AccessCode::InputOnly, &Fog::m_setBind, &Fog::SetSetBind);
    table.AddEntry(FieldCode::SFBool, "isBound", AccessCode::OutputOnly, &Fog::m_isBound);
    table.AddEntry(FieldCode::SFTime, "bindTime", AccessCode::OutputOnly, &Fog::m_bindTime);
    table.AddMetadataEntry();
}

void Fog::GetTypes(std::vector<int>& types) const {
    BindableBase::GetTypes(types);
    FogInterface::GetTypes(types);
}

bool Fog::IsOfType(int code) const {
    return BindableBase::IsOfType(code) || FogInterface::IsOfType(code);
}

void Fog::SetFogType(NodeField* value) {
    if (StoreDelivered(m_fogType, value))
        ParseFogType();
}

void Fog::SetSetBind(NodeField* value) {
    if (StoreDelivered(m_setBind, value))
        SetBind();
}

bool Fog::RemoveParent(NodeField* field) {
    // The last unlink may release the last reference; the node must outlive the unbinding.
    SPtr<NodeBase> self(this);
    const bool removed = NodeBase::RemoveParent(field);
    if (!NodeBase::IsReferenceLink(field) && !HasPlacingParent())
        if (RootContext* context = GetRootContext(false))
            context->UnbindFromLayers(this);
    return removed;
}

void Fog::SetBound(bool bound, bool) {
    SendBound(bound);
}

// Copying the fields does not run the fog-type handler, so the parsed mode travels separately.
NodeBase* Fog::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<Fog*>(AppearanceNode::Clone(parentField, target));
    copy->CopyFogMode(*this);
    return copy;
}

} // namespace core
