/*
 * A grouping node that accepts children, a layout and a viewport through its field table but
 * reports no box of its own. UpdateBounds still brings the children up to date, and its result
 * depends on bboxSize rather than on what they contain.
 */
#include "nodes/structure/LayoutGroup.h"

#include "core/abstract/ChildBounds.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

LayoutGroup::LayoutGroup(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeLayoutGroup);
}

LayoutGroup::~LayoutGroup() {
    // Done in the body, while the layout and viewport fields still exist.
    DeleteOutputRoutes();
}

void LayoutGroup::BuildFieldTable(FieldTable<LayoutGroup>& table) {
    using G = LayoutGroup;
    table.SetName("LayoutGroup");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFNode, "layout", AccessCode::InputOutput, &G::layout,
                   [](G& node, NodeField* value) {
                       if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
                           node.layout.SetValueAndNotify(*delivered);
                   });
    table.AddEntry(FieldCode::SFNode, "viewport", AccessCode::InputOutput, &G::viewport,
                   [](G& node, NodeField* value) {
                       if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
                           node.viewport.SetValueAndNotify(*delivered);
                   });
    AddBoundsEntries(table);
}

void LayoutGroup::GetBBoxSize(Vec3<float>& size) const {
    // Written even when bboxSize holds a given size, so callers cannot learn that size from here.
    size = Vec3<float>();
}

void LayoutGroup::GetBBoxCenter(Vec3<float>& center) const {
    center = Vec3<float>();
}

bool LayoutGroup::UpdateBounds(bool) {
    // A second call with no change in between returns false, even when bboxSize asks for a
    // computed box.
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    ChildBounds::UpdateChildren(*this, m_children);
    ClearFlags(FlagChanged | FlagChildChanged);
    return ChildBounds::IsComputedSize(m_bboxSize.GetValue());
}

} // namespace core
