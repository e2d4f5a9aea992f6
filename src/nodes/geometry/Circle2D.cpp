/*
 * Stores a circle's fields and derives its flat bounding box and outline point count. The box is
 * computed from the radius at each request, so nothing has to be cached for it. A new radius marks
 * bounds and tessellation, a new resolution only the tessellation, and filled neither.
 */
#include "nodes/geometry/Circle2D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Circle2D::Circle2D(RootContext* rootContext) : PrimitiveNode(rootContext) {
    SetNodeType(NodeTypeCircle2D);
}

Circle2D::~Circle2D() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void Circle2D::BuildFieldTable(FieldTable<Circle2D>& table) {
    table.SetName("Circle2D");
    table.AddEntry(FieldCode::SFBool, "filled", AccessCode::InputOutput, &Circle2D::filled,
                   &Circle2D::SetFilled);
    table.AddEntry(FieldCode::SFFloat, "radius", AccessCode::InitializeOnly, &Circle2D::radius,
                   &Circle2D::SetRadius);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFInt32, "resolution", AccessCode::InitializeOnly, &Circle2D::resolution,
                   &Circle2D::SetResolution);
}

void Circle2D::GetBBoxSize(Vec3<float>& size) const {
    const float d = 2.0f * radius.GetValue();
    size = Vec3<float>(d, d, 0);
}

// With the limit at 65535, a default of 16 gives a fallback of 32 and 32767 gives 65534. From
// 32768 up the fallback is 65536, one past the limit, so ResolveResolution still receives an
// over-limit value although the doubling is skipped.
int Circle2D::GetTessellationPointCount(int defaultResolution) const {
    // Twice the renderer's resolution, computed without leaving the int range.
    const int fallback = defaultResolution > kMaxResolution / 2 ? kMaxResolution + 1 : 2 * defaultResolution;
    return ResolveResolution(resolution.GetValue(), fallback, kMaxResolution, "Circle2D");
}

// Read at every draw.
void Circle2D::SetFilled(NodeField* value) {
    StoreDelivered(filled, value);
}

void Circle2D::SetRadius(NodeField* value) {
    if (!StoreDelivered(radius, value))
        return;
    MarkChanged();
    MarkRebuild();
}

void Circle2D::SetResolution(NodeField* value) {
    if (StoreDelivered(resolution, value))
        MarkRebuild();
}

} // namespace core
