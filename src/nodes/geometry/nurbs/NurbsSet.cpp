#include "nodes/geometry/nurbs/NurbsSet.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"

namespace core {

NurbsSet::NurbsSet(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeNurbsSet);
}

NurbsSet::~NurbsSet() {
    DeleteOutputRoutes();
}

void NurbsSet::BuildFieldTable(FieldTable<NurbsSet>& table) {
    table.SetName("NurbsSet");
    table.AddEntry(FieldCode::MFNode, "addGeometry", AccessCode::InputOnly, &NurbsSet::addGeometry,
                   &NurbsSet::SetAddGeometry);
    table.AddEntry(FieldCode::MFNode, "removeGeometry", AccessCode::InputOnly, &NurbsSet::removeGeometry,
                   &NurbsSet::SetRemoveGeometry);
    table.AddEntry(FieldCode::MFNode, "children", AccessCode::InputOutput, &NurbsSet::children,
                   &NurbsSet::SetChildren);
    table.AddEntry(FieldCode::SFFloat, "tessellationScale", AccessCode::InputOutput,
                   &NurbsSet::tessellationScale, &NurbsSet::SetTessellationScale);
    table.AddMetadataEntry();
    table.AddEntry(
        FieldCode::SFVec3f, "bboxCenter", AccessCode::InitializeOnly,
        [](NurbsSet& node) -> NodeField* { return &node.GetBboxCenterField(); },
        [](NurbsSet& node, NodeField* value) { node.SetBox(node.GetBboxCenterField(), value); });
    table.AddEntry(
        FieldCode::SFVec3f, "bboxSize", AccessCode::InitializeOnly,
        [](NurbsSet& node) -> NodeField* { return &node.GetBboxSizeField(); },
        [](NurbsSet& node, NodeField* value) { node.SetBox(node.GetBboxSizeField(), value); });
}

void NurbsSet::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    BoundedInterface::GetTypes(types);
}

bool NurbsSet::IsOfType(int code) const {
    return ChildBase::IsOfType(code) || BoundedInterface::IsOfType(code);
}

bool NurbsSet::UpdateBounds(bool) {
    if (!HasFlag(kChangeFlags))
        return false;
    ChildBounds::UpdateChildren(*this, children);
    ClearFlags(kChangeFlags);
    const Vec3<float>& explicitSize = m_bboxSize.GetValue();
    if (!ChildBounds::IsComputedSize(explicitSize)) {
        m_computedSize = explicitSize;
        m_computedCenter = m_bboxCenter.GetValue();
        return false;
    }
    BoxUnion box;
    ChildBounds::Unite(children, box);
    m_computedSize = box.GetSize();
    m_computedCenter = box.GetCenter();
    return true;
}

void NurbsSet::SetAddGeometry(NodeField* value) {
    if (!StoreDeliveredNodes(addGeometry, value))
        return;
    AddMissingNodes(children, addGeometry);
    MarkChildChanged();
}

void NurbsSet::SetRemoveGeometry(NodeField* value) {
    if (!StoreDeliveredNodes(removeGeometry, value))
        return;
    RemoveListedNodes(children, removeGeometry);
    MarkChildChanged();
}

void NurbsSet::SetChildren(NodeField* value) {
    if (StoreDeliveredNodes(children, value))
        MarkChildChanged();
}

void NurbsSet::SetTessellationScale(NodeField* value) {
    StoreDelivered(tessellationScale, value);
}

void NurbsSet::SetBox(SF<Vec3<float>>& field, NodeField* value) {
    if (StoreDelivered(field, value))
        MarkChanged();
}

} // namespace core
