/*
 * Holds the fields of a flat rectangle and tells its render cache when they make the mesh stale.
 * Delivered values reach the setters through the field table. Only a new size affects both the box
 * and the mesh; the two switches are merely stored.
 */
#include "nodes/geometry/Rectangle2D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Rectangle2D::Rectangle2D(RootContext* rootContext) : PrimitiveNode(rootContext) {
    SetNodeType(NodeTypeRectangle2D);
}

Rectangle2D::~Rectangle2D() {
    // Drops the cache while the rectangle's own fields still exist; left to the base class, it
    // would go after them.
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void Rectangle2D::BuildFieldTable(FieldTable<Rectangle2D>& table) {
    table.SetName("Rectangle2D");
    table.AddEntry(FieldCode::SFBool, "filled", AccessCode::InputOutput, &Rectangle2D::filled,
                   &Rectangle2D::SetFilled);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFVec2f, "size", AccessCode::InitializeOnly, &Rectangle2D::size,
                   &Rectangle2D::SetSize);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &Rectangle2D::solid,
                   &Rectangle2D::SetSolid);
}

void Rectangle2D::GetBBoxSize(Vec3<float>& boxSize) const {
    boxSize = Vec3<float>(size.GetValue().x, size.GetValue().y, 0);
}

// Read at every draw.
void Rectangle2D::SetFilled(NodeField* value) {
    StoreDelivered(filled, value);
}

// Read at every draw.
void Rectangle2D::SetSolid(NodeField* value) {
    StoreDelivered(solid, value);
}

void Rectangle2D::SetSize(NodeField* value) {
    if (!StoreDelivered(size, value))
        return;
    // MarkChanged concerns the box, MarkRebuild the cached mesh; a size change needs both.
    MarkChanged();
    MarkRebuild();
}

} // namespace core
