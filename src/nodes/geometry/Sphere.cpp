/*
 * Holds the fields of a sphere and separates what its box depends on from what its mesh depends
 * on. A new radius affects both, a new resolution only the mesh, and the solid switch neither. The
 * render cache asks here for the resolution to tessellate with.
 */
#include "nodes/geometry/Sphere.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Sphere::Sphere(RootContext* rootContext) : PrimitiveNode(rootContext) {
    SetNodeType(NodeTypeSphere);
}

Sphere::~Sphere() {
    DeleteOutputRoutes();
}

void Sphere::BuildFieldTable(FieldTable<Sphere>& table) {
    table.SetName("Sphere");
    table.AddEntry(FieldCode::SFFloat, "radius", AccessCode::InitializeOnly, &Sphere::radius,
                   &Sphere::SetRadius);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &Sphere::solid, &Sphere::SetSolid);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFInt32, "resolution", AccessCode::InitializeOnly, &Sphere::resolution,
                   &Sphere::SetResolution);
}

void Sphere::GetBBoxSize(Vec3<float>& size) const {
    // The box takes the full diameter, so the default radius of 1 gives 2 on each axis.
    const float d = 2.0f * radius.GetValue();
    size = Vec3<float>(d, d, d);
}

int Sphere::GetTessellationResolution(int defaultResolution) const {
    // The default of -1 leaves the choice to the renderer. At the limit of 180 the mesh has 181 *
    // 361 = 65341 vertices; 181 would need 182 * 363 = 66066, more than 16 bits can number.
    return ResolveResolution(resolution.GetValue(), defaultResolution, kMaxResolution, "Sphere");
}

void Sphere::SetRadius(NodeField* value) {
    if (!StoreDelivered(radius, value))
        return;
    MarkChanged();
    MarkRebuild();
}

void Sphere::SetSolid(NodeField* value) {
    StoreDelivered(solid, value);
}

// Only the tessellation depends on it, not the box.
void Sphere::SetResolution(NodeField* value) {
    if (StoreDelivered(resolution, value))
        MarkRebuild();
}

} // namespace core
