/*
 * Connects the cone's fields to their input handlers and reports its box and mesh resolution. A
 * delivered value goes through StoreDelivered, and the handlers for the dimensions and the
 * resolution go further if that call succeeds. Bottom radius and height shape both box and mesh,
 * so they call MarkChanged and MarkRebuild; the resolution leaves the box alone and calls
 * MarkRebuild.
 */
#include "nodes/geometry/Cone.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

// The parts switched on and off are read at every draw: no new tessellation.
template <SF<bool> Cone::*Field> void SetConeSwitch(Cone& node, NodeField* value) {
    StoreDelivered(node.*Field, value);
}

} // namespace

Cone::Cone(RootContext* rootContext) : PrimitiveNode(rootContext) {
    SetNodeType(NodeTypeCone);
}

Cone::~Cone() {
    // Done in the destructor body because the fields are destroyed as soon as it ends.
    DeleteOutputRoutes();
}

void Cone::BuildFieldTable(FieldTable<Cone>& table) {
    table.SetName("Cone");
    table.AddEntry(FieldCode::SFFloat, "bottomRadius", AccessCode::InitializeOnly, &Cone::bottomRadius,
                   &Cone::SetBottomRadius);
    table.AddEntry(FieldCode::SFFloat, "height", AccessCode::InitializeOnly, &Cone::height, &Cone::SetHeight);
    table.AddEntry(FieldCode::SFBool, "side", AccessCode::InitializeOnly, &Cone::side,
                   &SetConeSwitch<&Cone::side>);
    table.AddEntry(FieldCode::SFBool, "bottom", AccessCode::InitializeOnly, &Cone::bottom,
                   &SetConeSwitch<&Cone::bottom>);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &Cone::solid,
                   &SetConeSwitch<&Cone::solid>);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFInt32, "resolution", AccessCode::InitializeOnly, &Cone::resolution,
                   &Cone::SetResolution);
}

// The radius is doubled for X and Z while the height is taken whole: radius 0.5 and height 3 give
// 1 by 3 by 1.
void Cone::GetBBoxSize(Vec3<float>& size) const {
    const float d = 2.0f * bottomRadius.GetValue();
    size = Vec3<float>(d, height.GetValue(), d);
}

int Cone::GetTessellationResolution(int defaultResolution) const {
    return ResolveResolution(resolution.GetValue(), defaultResolution, kMaxResolution, "Cone");
}

void Cone::SetBottomRadius(NodeField* value) {
    if (!StoreDelivered(bottomRadius, value))
        return;
    MarkChanged();
    MarkRebuild();
}

void Cone::SetHeight(NodeField* value) {
    if (!StoreDelivered(height, value))
        return;
    MarkChanged();
    MarkRebuild();
}

void Cone::SetResolution(NodeField* value) {
    if (StoreDelivered(resolution, value))
        MarkRebuild();
}

} // namespace core
