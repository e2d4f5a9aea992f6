/*
 * Stores what a collision group is told through its fields and keeps its bounding box. The setters
 * are the table's input handlers; a new proxy marks a child change, which UpdateBounds then picks
 * up to rebuild the box from the proxy and the children. Collisions arrive from outside through
 * SetCollideTime and leave as a collideTime event.
 */
#include "nodes/structure/Collision.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Collision::Collision(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeCollision);
}

Collision::~Collision() {
    DeleteOutputRoutes();
}

void Collision::BuildFieldTable(FieldTable<Collision>& table) {
    constexpr int kInOut = AccessCode::InputOutput;
    constexpr int kOut = AccessCode::OutputOnly;
    table.SetName("Collision");
    AddAddRemoveEntries(table);
    table.AddEntry(FieldCode::SFBool, "enabled", kInOut, &Collision::enabled, &Collision::SetEnabled);
    AddChildrenEntry(table);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFTime, "collideTime", kOut, &Collision::collideTime);
    table.AddEntry(FieldCode::SFBool, "isActive", kOut, &Collision::isActive);
    table.AddEntry(FieldCode::SFNode, "proxy", AccessCode::InitializeOnly, &Collision::proxy,
                   &Collision::SetProxy);
    table.AddEntry(FieldCode::SFBool, "isPickable", kInOut, &Collision::isPickable,
                   &Collision::SetIsPickable);
    AddBoundsEntries(table);
}

uint16_t Collision::GetFieldIndex(std::string_view name) const {
    // An incoming "collide" is looked up as "enabled", so both names give the same field index;
    // other names pass through unchanged.
    return StructureNode::GetFieldIndex(name == "collide" ? std::string_view("enabled") : name);
}

bool Collision::UpdateBounds(bool) {
    constexpr uint8_t kSubtreeFlags = FlagPreprocess | FlagEnvSensor;
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    // Read before the flags are cleared below: with an explicit box size, the return value reports
    // this node's own change, not a child's.
    const bool wasChanged = HasFlag(FlagChanged);
    // Held: updating the children may let go of the proxy.
    SPtr<NodeBase> stand(proxy.GetNode());
    if (HasFlag(FlagChildChanged)) {
        ChildBounds::GatherChildren(*this, m_children);
        if (stand) {
            // The proxy sits in its own field, not in m_children, so it is updated separately and
            // its two subtree flags are taken over here.
            stand->UpdateBounds();
            SetFlags(stand->GetFlags() & kSubtreeFlags);
        }
    }
    ClearFlags(FlagChanged | FlagChildChanged);
    if (!ChildBounds::IsComputedSize(m_bboxSize.GetValue())) {
        SetComputedBox(m_bboxCenter.GetValue(), m_bboxSize.GetValue());
        return wasChanged;
    }
    BoxUnion box;
    if (stand) {
        Vec3<float> size;
        Vec3<float> center;
        stand->GetBBoxSize(size);
        stand->GetBBoxCenter(center);
        box.Add(center, size);
    }
    ChildBounds::Unite(m_children, box);
    SetComputedBox(box.GetCenter(), box.GetSize());
    return true;
}

void Collision::SetCollideTime(double time) {
    collideTime.SetValueAndNotify(time);
}

void Collision::SetEnabled(NodeField* value) {
    StoreDelivered(enabled, value);
}

void Collision::SetProxy(NodeField* value) {
    const auto* delivered = dynamic_cast<const SFGenericNode*>(value);
    if (!delivered)
        return;
    proxy.SetValueAndNotify(*delivered);
    // The proxy adds to the box, so storing another one has to trigger a new union.
    MarkChildChanged();
}

void Collision::SetIsPickable(NodeField* value) {
    StoreDelivered(isPickable, value);
}

} // namespace core
