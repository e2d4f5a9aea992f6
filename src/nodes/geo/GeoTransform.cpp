/*
 * Places a group of children by a matrix built afresh from its transform fields. Setters mark the
 * node as changed, and UpdateBounds uses the node's flags to decide whether the bounds need work,
 * taking the matrix from GetLocalMatrix when they do.
 */
#include "nodes/geo/GeoTransform.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/structure/PlacementMatrix.h"

namespace core {

namespace {

// The member pointer is a template argument, so each field gets its own plain function that fits
// the table's setter slot without a capturing lambda.
template <auto Field> void GeoTransformSetMarked(GeoTransform& node, NodeField* value) {
    StoreAndMarkChanged(node, node.*Field, value);
}

} // namespace

GeoTransform::GeoTransform(RootContext* rootContext) : StructureNode(rootContext), geoSystem(DefaultGeoSystem()) {
    SetNodeType(NodeTypeGeoTransform);
}

// Routes are removed while the member fields are still alive.
GeoTransform::~GeoTransform() {
    DeleteOutputRoutes();
}

void GeoTransform::BuildFieldTable(FieldTable<GeoTransform>& table) {
    constexpr int kInOut = AccessCode::InputOutput;
    using G = GeoTransform;
    table.SetName("GeoTransform");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFVec3d, "geoCenter", kInOut, &G::geoCenter, &GeoTransformSetMarked<&G::geoCenter>);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFRotation, "rotation", kInOut, &G::rotation, &GeoTransformSetMarked<&G::rotation>);
    table.AddEntry(FieldCode::SFVec3f, "scale", kInOut, &G::scale, &GeoTransformSetMarked<&G::scale>);
    table.AddEntry(FieldCode::SFRotation, "scaleOrientation", kInOut, &G::scaleOrientation,
                   &GeoTransformSetMarked<&G::scaleOrientation>);
    table.AddEntry(FieldCode::SFVec3f, "translation", kInOut, &G::translation,
                   &GeoTransformSetMarked<&G::translation>);
    AddBoundsEntries(table);
    table.AddEntry(FieldCode::SFNode, "geoOrigin", AccessCode::InitializeOnly, &G::geoOrigin, &G::SetGeoOrigin);
    table.AddEntry(FieldCode::MFString, "geoSystem", AccessCode::InitializeOnly, &G::geoSystem,
                   &GeoTransformSetMarked<&G::geoSystem>);
}

// The origin is a node, so its delivery is marked as a child change instead of going through
// GeoTransformSetMarked.
void GeoTransform::SetGeoOrigin(NodeField* value) {
    StoreDeliveredNode(geoOrigin, value);
    MarkChildChanged();
}

Matrix4<float> GeoTransform::GetLocalMatrix() const {
    // The zero vector fills the centre slot, which is why geoCenter has no effect on placement.
    return PlacementMatrix::Build(translation.GetValue(), Vec3<float>(0, 0, 0), rotation.GetValue(),
                                  scale.GetValue(), scaleOrientation.GetValue());
}

// The caller's argument is ignored: with neither flag set the answer is false and no matrix is
// built.
bool GeoTransform::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    return UpdatePlacedBounds(GetLocalMatrix());
}

} // namespace core
