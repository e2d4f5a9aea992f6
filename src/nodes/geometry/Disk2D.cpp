/*
 * Connects the disc's fields to handlers that store a value and mark what it makes stale. The node
 * owns its mesh and asks for a new one by raising `mesh.needsBuild`; the box is marked separately
 * through MarkChanged. A change of outer radius needs both, inner radius and resolution need the
 * mesh alone.
 */
#include "nodes/geometry/Disk2D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Disk2D::Disk2D(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeDisk2D);
}

Disk2D::~Disk2D() {
    DeleteOutputRoutes();
}

void Disk2D::BuildFieldTable(FieldTable<Disk2D>& table) {
    table.SetName("Disk2D");
    table.AddEntry(FieldCode::SFFloat, "outerRadius", AccessCode::InitializeOnly, &Disk2D::outerRadius,
                   &Disk2D::SetOuterRadius);
    table.AddEntry(FieldCode::SFFloat, "innerRadius", AccessCode::InitializeOnly, &Disk2D::innerRadius,
                   &Disk2D::SetInnerRadius);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &Disk2D::solid, &Disk2D::SetSolid);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFInt32, "resolution", AccessCode::InitializeOnly, &Disk2D::resolution,
                   &Disk2D::SetResolution);
}

void Disk2D::GetBBoxSize(Vec3<float>& size) const {
    const float d = 2.0f * outerRadius.GetValue();
    // Flat in Z: an outer radius of 3 gives 6 by 6 by 0.
    size = Vec3<float>(d, d, 0);
}

void Disk2D::SetOuterRadius(NodeField* value) {
    if (!StoreDelivered(outerRadius, value))
        return;
    MarkChanged();
    // Raising the flag again before a rebuild changes nothing, so several changes can share one
    // build.
    mesh.needsBuild = true;
}

// The box depends on the outer radius alone.
void Disk2D::SetInnerRadius(NodeField* value) {
    if (StoreDelivered(innerRadius, value))
        mesh.needsBuild = true;
}

// Read at every draw.
void Disk2D::SetSolid(NodeField* value) {
    StoreDelivered(solid, value);
}

void Disk2D::SetResolution(NodeField* value) {
    if (StoreDelivered(resolution, value))
        mesh.needsBuild = true;
}

} // namespace core
