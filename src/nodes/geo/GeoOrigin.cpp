#include "nodes/geo/GeoOrigin.h"

#include "core/math/GeoTools.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/geometry/NodeFieldStore.h"

namespace core {

GeoOrigin* GeoOriginOf(const SFGenericNode& field) {
    return dynamic_cast<GeoOrigin*>(ResolveProtoInstance(field.GetNode()));
}

GeoOrigin::GeoOrigin(RootContext* rootContext) : GeometryNode(rootContext), geoSystem(DefaultGeoSystem()) {
    SetNodeType(NodeTypeGeoOrigin);
}

GeoOrigin::~GeoOrigin() {
    DeleteOutputRoutes();
}

void GeoOrigin::BuildFieldTable(FieldTable<GeoOrigin>& table) {
    table.SetName("GeoOrigin");
    table.AddEntry(FieldCode::SFVec3d, "geoCoords", AccessCode::InputOutput, &GeoOrigin::geoCoords,
                   &GeoOrigin::SetGeoCoords);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFString, "geoSystem", AccessCode::InitializeOnly, &GeoOrigin::geoSystem,
                   &GeoOrigin::SetGeoSystem);
    table.AddEntry(FieldCode::SFBool, "rotateYUp", AccessCode::InitializeOnly, &GeoOrigin::rotateYUp,
                   &StoreAndSend<&GeoOrigin::rotateYUp, GeoOrigin>);
}

void GeoOrigin::SetGeoCoords(NodeField* value) {
    if (StoreDelivered(geoCoords, value))
        m_coords.MarkCoordsChanged();
}

void GeoOrigin::SetGeoSystem(NodeField* value) {
    if (StoreDelivered(geoSystem, value))
        m_coords.MarkSystemChanged();
}

void GeoOrigin::Refresh() {
    RootContext* context = GetRootContext(false);
    m_coords.Refresh(context ? context->GetBrowserContext() : nullptr, geoSystem.GetValue(),
                     geoCoords.GetValue());
}

Vec3<double> GeoOrigin::GetGeocentricPosition() {
    Refresh();
    return m_coords.GetGeocentric();
}

Rotation4<float> GeoOrigin::GetRotation() {
    if (!rotateYUp.GetValue())
        return Rotation4<float>(0, 0, 1, 0);
    Refresh();
    Rotation4<float> rotation =
        GeoFrameRotation(m_coords.GetGeocentric(), GeoTools::GetSemiMinorAxis(m_coords.GetSpec().ellipsoid));
    rotation.angle = -rotation.angle;
    return rotation;
}

} // namespace core
