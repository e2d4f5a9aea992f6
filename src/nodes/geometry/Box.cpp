/*
 * Stores a box's size and solid flag; the bounding box is read straight from the size field, so no
 * separate copy has to be kept current.
 */
#include "nodes/geometry/Box.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Box::Box(RootContext* rootContext) : PrimitiveNode(rootContext) {
    SetNodeType(NodeTypeBox);
}

Box::~Box() {
    DeleteOutputRoutes();
}

void Box::BuildFieldTable(FieldTable<Box>& table) {
    table.SetName("Box");
    table.AddEntry(FieldCode::SFVec3f, "size", AccessCode::InitializeOnly, &Box::size, &Box::SetSize);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &Box::solid, &Box::SetSolid);
    table.AddMetadataEntry();
}

void Box::GetBBoxSize(Vec3<float>& result) const {
    result = size.GetValue();
}

void Box::SetSize(NodeField* value) {
    if (!StoreDelivered(size, value))
        return;
    // The size decides both the bounds and the vertices, so both marks are needed; leaving out the
    // second would keep the old tessellation.
    MarkChanged();
    MarkRebuild();
}

// Read at every draw, so the tessellation stays valid.
void Box::SetSolid(NodeField* value) {
    StoreDelivered(solid, value);
}

} // namespace core
