/*
 * Registers the fields of the geospatial coordinate node and handles a new origin node. Points go
 * through SetPoint, while geoSystem is just stored and sent on; no conversion of points takes
 * place here.
 */
#include "nodes/geo/GeoCoordinate.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/NodeFieldStore.h"

namespace core {

// geoSystem starts as the default system, so a node that names none still has a value.
GeoCoordinate::GeoCoordinate(RootContext* rootContext) : GeometryNode(rootContext), geoSystem(DefaultGeoSystem()) {
    SetNodeType(NodeTypeGeoCoordinate);
}

GeoCoordinate::~GeoCoordinate() {
    DeleteOutputRoutes();
}

void GeoCoordinate::BuildFieldTable(FieldTable<GeoCoordinate>& table) {
    table.SetName("GeoCoordinate");
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFVec3f, "point", AccessCode::InputOutput, &GeoCoordinate::point,
                   &GeoCoordinate::SetPoint);
    table.AddEntry(FieldCode::SFNode, "geoOrigin", AccessCode::InitializeOnly, &GeoCoordinate::geoOrigin,
                   &GeoCoordinate::SetGeoOrigin);
    table.AddEntry(FieldCode::MFString, "geoSystem", AccessCode::InitializeOnly, &GeoCoordinate::geoSystem,
                   &StoreAndSend<&GeoCoordinate::geoSystem, GeoCoordinate>);
}

// The mark is set on each delivery, without testing whether the node differs from the one held.
void GeoCoordinate::SetGeoOrigin(NodeField* value) {
    StoreDeliveredNode(geoOrigin, value);
    MarkChildChanged();
}

} // namespace core
