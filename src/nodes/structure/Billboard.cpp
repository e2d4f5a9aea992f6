#include "nodes/structure/Billboard.h"

#include "core/abstract/BoxUnion.h"
#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {

namespace {

// The side of the cube that holds the box in any turn: its diagonal. Each nested Billboard multiplies it by
// the root of three, so deep nests would pass the largest float and their worlds would draw nothing: the
// side stops at a quarter of it, beyond anything a float world places, where a frame's sums of three
// sides stay finite.
float CubeSide(const Vec3<float>& v) {
    const double x = v.x, y = v.y, z = v.z;
    const double largest = std::numeric_limits<float>::max() / 4.0;
    return static_cast<float>(std::min(std::sqrt(x * x + y * y + z * z), largest));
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
        const float side = CubeSide(m_bboxSize.GetValue());
        SetComputedBox(m_bboxCenter.GetValue(), Vec3<float>(side, side, side));
        return wasChanged;
    }
    BoxUnion box;
    ChildBounds::Unite(m_children, box);
    const float side = CubeSide(box.GetSize());
    SetComputedBox(box.GetCenter(), Vec3<float>(side, side, side));
    return true;
}

// The rotation is recomputed every frame from the axis, so nothing needs marking.
void Billboard::SetAxisOfRotation(NodeField* value) {
    StoreDelivered(axisOfRotation, value);
}

} // namespace core
