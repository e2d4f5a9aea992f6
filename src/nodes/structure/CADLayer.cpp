#include "nodes/structure/CADLayer.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CADLayer::CADLayer(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeCADLayer);
}

CADLayer::~CADLayer() {
    DeleteOutputRoutes();
}

void CADLayer::BuildFieldTable(FieldTable<CADLayer>& table) {
    table.SetName("CADLayer");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFString, "name", AccessCode::InputOutput, &CADLayer::name,
                   [](CADLayer& node, NodeField* value) { StoreDelivered(node.name, value); });
    table.AddEntry(FieldCode::MFBool, "visible", AccessCode::InputOutput, &CADLayer::visible,
                   [](CADLayer& node, NodeField* value) {
                       // Its own field handed back (a route from itself) is already in place: only
                       // the event and the mark remain.
                       if (value == &node.visible)
                           node.visible.SendEvent();
                       else if (!StoreSameType(node.visible, value))
                           return;
                       node.MarkChanged();
                   });
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

bool CADLayer::IsShown(uint64_t childIndex) const {
    return childIndex >= visible.GetCount() || visible.Get(childIndex);
}

bool CADLayer::UpdateBounds(bool) {
    constexpr uint8_t kSubtreeFlags = FlagPreprocess | FlagEnvSensor;
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    const bool wasChanged = HasFlag(FlagChanged);
    if (HasFlag(FlagChildChanged)) {
        ClearFlags(kSubtreeFlags);
        // The count is read again after each child: a child's update may change the list.
        for (uint64_t i = 0; i < m_children.GetCount(); ++i) {
            NodeBase* child = m_children.GetNode(i);
            if (!child || !IsShown(i))
                continue;
            child->UpdateBounds();
            SetFlags(child->GetFlags() & kSubtreeFlags);
        }
    }
    ClearFlags(FlagChanged | FlagChildChanged);
    if (!ChildBounds::IsComputedSize(m_bboxSize.GetValue())) {
        SetComputedBox(m_bboxCenter.GetValue(), m_bboxSize.GetValue());
        return wasChanged;
    }
    BoxUnion box;
    for (uint64_t i = 0; i < m_children.GetCount(); ++i) {
        NodeBase* child = m_children.GetNode(i);
        if (!child || !IsShown(i))
            continue;
        Vec3<float> size;
        Vec3<float> center;
        child->GetBBoxSize(size);
        child->GetBBoxCenter(center);
        box.Add(center, size);
    }
    SetComputedBox(box.GetCenter(), box.GetSize());
    return true;
}

} // namespace core
