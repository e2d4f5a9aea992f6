/*
 * Keeps a bounded list of children and a cached box around them. Setting the children or the
 * bounds fields marks the node, UpdateBounds then refreshes the cached centre and size, and the
 * two box getters only read that cache, so they show the state of the last update.
 */
#include "nodes/structure/StaticGroup.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

StaticGroup::StaticGroup(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeStaticGroup);
}

StaticGroup::~StaticGroup() {
    DeleteOutputRoutes();
}

void StaticGroup::BuildFieldTable(FieldTable<StaticGroup>& table) {
    table.SetName("StaticGroup");
    table.AddEntry(FieldCode::MFNode, "children", AccessCode::InputOutput, &StaticGroup::children,
                   &StaticGroup::SetChildren);
    table.AddEntry(FieldCode::SFBool, "useDisplayList", AccessCode::InputOutput, &StaticGroup::useDisplayList,
                   &StaticGroup::SetUseDisplayList);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

// Not an X3D grouping node (21): only bounded (4), a node (33) and a child (6).
void StaticGroup::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    BoundedInterface::GetTypes(types);
}

bool StaticGroup::IsOfType(int code) const {
    // The answer joins both bases, matching the two lists that GetTypes appends.
    return BoundedInterface::IsOfType(code) || ChildBase::IsOfType(code);
}

void StaticGroup::GetBBoxSize(Vec3<float>& size) const {
    size = m_size;
}

void StaticGroup::GetBBoxCenter(Vec3<float>& center) const {
    center = m_center;
}

bool StaticGroup::UpdateBounds(bool) {
    // Either flag alone is enough to go on; with neither set, the cached box stays and the
    // children are not visited.
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return true;
    // The children come first because Unite below builds on their boxes. This also happens when
    // the node has an explicit size, so their own bounds are still brought up to date.
    ChildBounds::UpdateChildren(*this, children);
    ClearFlags(FlagChanged | FlagChildChanged);
    // An explicit bboxSize replaces the union: a size of 2 4 6 is copied to m_size together with
    // bboxCenter, and the result is false.
    if (!ChildBounds::IsComputedSize(m_bboxSize.GetValue())) {
        m_size = m_bboxSize.GetValue();
        m_center = m_bboxCenter.GetValue();
        return false;
    }
    BoxUnion box;
    ChildBounds::Unite(children, box);
    m_size = box.GetSize();
    m_center = box.GetCenter();
    return true;
}

void StaticGroup::SetChildren(NodeField* value) {
    const MFGenericNode* incoming = DeliveredNodes(value);
    if (!incoming)
        return;
    children.SetValueAndNotify(*incoming);
    // Without this mark, UpdateBounds could return early and keep the box of the previous
    // children.
    MarkChildChanged();
}

void StaticGroup::SetUseDisplayList(NodeField* value) {
    // The value is stored without marking the node changed, as it has no part in the box.
    StoreDelivered(useDisplayList, value);
}

} // namespace core
