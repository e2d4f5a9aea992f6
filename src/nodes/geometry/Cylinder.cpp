/*
 * Connects the cylinder's fields to their input handlers and reports its box and mesh resolution.
 * Height and radius change both the box and the mesh, so their handlers call MarkChanged and
 * MarkRebuild once the value is stored. The resolution changes the mesh alone, and the part
 * switches and `solid` are stored with no mark.
 */
#include "nodes/geometry/Cylinder.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

// The parts switched on and off are read at every draw: no new tessellation.
template <SF<bool> Cylinder::*Field> void SetCylinderSwitch(Cylinder& node, NodeField* value) {
    StoreDelivered(node.*Field, value);
}

} // namespace

Cylinder::Cylinder(RootContext* rootContext) : PrimitiveNode(rootContext) {
    SetNodeType(NodeTypeCylinder);
}

Cylinder::~Cylinder() {
    // The routes go while the fields still exist; members are destroyed after this body.
    DeleteOutputRoutes();
}

void Cylinder::BuildFieldTable(FieldTable<Cylinder>& table) {
    table.SetName("Cylinder");
    table.AddEntry(FieldCode::SFBool, "bottom", AccessCode::InitializeOnly, &Cylinder::bottom,
                   &SetCylinderSwitch<&Cylinder::bottom>);
    table.AddEntry(FieldCode::SFFloat, "height", AccessCode::InitializeOnly, &Cylinder::height,
                   &Cylinder::SetHeight);
    table.AddEntry(FieldCode::SFFloat, "radius", AccessCode::InitializeOnly, &Cylinder::radius,
                   &Cylinder::SetRadius);
    table.AddEntry(FieldCode::SFBool, "side", AccessCode::InitializeOnly, &Cylinder::side,
                   &SetCylinderSwitch<&Cylinder::side>);
    table.AddEntry(FieldCode::SFBool, "top", AccessCode::InitializeOnly, &Cylinder::top,
                   &SetCylinderSwitch<&Cylinder::top>);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &Cylinder::solid,
                   &SetCylinderSwitch<&Cylinder::solid>);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFInt32, "resolution", AccessCode::InitializeOnly, &Cylinder::resolution,
                   &Cylinder::SetResolution);
}

// The box is as wide and deep as the diameter: radius 2 and height 5 give 4 by 5 by 4.
void Cylinder::GetBBoxSize(Vec3<float>& size) const {
    const float d = 2.0f * radius.GetValue();
    size = Vec3<float>(d, height.GetValue(), d);
}

int Cylinder::GetTessellationResolution(int defaultResolution) const {
    // At the limit of 8191 there are 16382 segments; four rings of that many vertices make 65528,
    // just inside the 65536 values of a 16-bit index.
    return ResolveResolution(resolution.GetValue(), defaultResolution, kMaxResolution, "Cylinder");
}

void Cylinder::SetHeight(NodeField* value) {
    if (!StoreDelivered(height, value))
        return;
    MarkChanged();
    MarkRebuild();
}

void Cylinder::SetRadius(NodeField* value) {
    if (!StoreDelivered(radius, value))
        return;
    MarkChanged();
    MarkRebuild();
}

void Cylinder::SetResolution(NodeField* value) {
    if (StoreDelivered(resolution, value))
        MarkRebuild();
}

} // namespace core
