#include "nodes/geo/GeoLocation.h"

#include "core/math/GeoTools.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/geo/GeoOrigin.h"
#include "nodes/geometry/DeliveredNodes.h"

namespace core {

GeoLocation::GeoLocation(RootContext* rootContext) : StructureNode(rootContext), geoSystem(DefaultGeoSystem()) {
    SetNodeType(NodeTypeGeoLocation);
}

GeoLocation::~GeoLocation() {
    DeleteOutputRoutes();
}

void GeoLocation::BuildFieldTable(FieldTable<GeoLocation>& table) {
    table.SetName("GeoLocation");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFVec3d, "geoCoords", AccessCode::InputOutput, &GeoLocation::geoCoords,
                   &GeoLocation::SetGeoCoords);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFNode, "geoOrigin", AccessCode::InitializeOnly, &GeoLocation::geoOrigin,
                   &GeoLocation::SetGeoOrigin);
    table.AddEntry(FieldCode::MFString, "geoSystem", AccessCode::InitializeOnly, &GeoLocation::geoSystem,
                   &GeoLocation::SetGeoSystem);
    AddBoundsEntries(table);
}

void GeoLocation::SetGeoCoords(NodeField* value) {
    if (!StoreDelivered(geoCoords, value))
        return;
    m_coords.MarkCoordsChanged();
    MarkChildChanged();
}

void GeoLocation::SetGeoOrigin(NodeField* value) {
    StoreDeliveredNode(geoOrigin, value);
    MarkChanged();
}

void GeoLocation::SetGeoSystem(NodeField* value) {
    if (!StoreDelivered(geoSystem, value))
        return;
    m_coords.MarkSystemChanged();
    MarkChanged();
}

void GeoLocation::Refresh() {
    RootContext* context = GetRootContext(false);
    m_coords.Refresh(context ? context->GetBrowserContext() : nullptr, geoSystem.GetValue(),
                     geoCoords.GetValue());
}

Vec3<float> GeoLocation::GetTranslation() {
    Refresh();
    Vec3<double> position = m_coords.GetGeocentric();
    if (GeoOrigin* origin = GeoOriginOf(geoOrigin))
        position -= origin->GetGeocentricPosition();
    return Vec3<float>(static_cast<float>(position.x), static_cast<float>(position.y),
                       static_cast<float>(position.z));
}

Rotation4<float> GeoLocation::GetRotation() {
    Refresh();
    return GeoFrameRotation(m_coords.GetGeocentric(),
                            GeoTools::GetSemiMinorAxis(m_coords.GetSpec().ellipsoid));
}

Rotation4<float> GeoLocation::GetOriginRotation() const {
    if (GeoOrigin* origin = GeoOriginOf(geoOrigin))
        return origin->GetRotation();
    return Rotation4<float>(0, 0, 1, 0);
}

Matrix4<float> GeoLocation::GetLocalMatrix() {
    // Building steps act before what is there: the frame rotation reaches a child point first.
    Matrix4<float> matrix;
    matrix.Rotate(GetOriginRotation());
    matrix.Translate(GetTranslation());
    matrix.Rotate(GetRotation());
    return matrix;
}

bool GeoLocation::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    return UpdatePlacedBounds(GetLocalMatrix());
}

} // namespace core
