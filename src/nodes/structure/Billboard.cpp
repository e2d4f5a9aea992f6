#include "nodes/structure/Billboard.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <cmath>

namespace core {

namespace {

float Length(const Vec3<float>& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

Billboard::Billboard(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeBillboard);
}

Billboard::~Billboard() {
    DeleteOutputRoutes();
}

void Billboard::BuildFieldTable(FieldTable<Billboard>& table) {
    table.SetName("Billboard");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFVec3f, "axisOfRotation", AccessCode::InputOutput, &Billboard::axisOfRotation,
                   &Billboard::SetAxisOfRotation);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

bool Billboard::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    const bool wasChanged = HasFlag(FlagChanged);
    ChildBounds::UpdateChildren(*this, m_children);
    ClearFlags(FlagChanged | FlagChildChanged);
    if (!ChildBounds::IsComputedSize(m_bboxSize.GetValue())) {
        const float side = Length(m_bboxSize.GetValue());
        SetComputedBox(m_bboxCenter.GetValue(), Vec3<float>(side, side, side));
        return wasChanged;
    }
    BoxUnion box;
    ChildBounds::Unite(m_children, box);
    const float side = Length(box.GetSize());
    SetComputedBox(box.GetCenter(), Vec3<float>(side, side, side));
    return true;
}

// The rotation is recomputed every frame from the axis, so nothing needs marking.
void Billboard::SetAxisOfRotation(NodeField* value) {
    StoreDelivered(axisOfRotation, value);
}

} // namespace core
