/*
 * Declares an environmental sensor's geospatial fields and enters them, together with the shared
 * sensor fields, in the node's field table. Delivered values for geoCenter, geoOrigin and
 * geoSystem are stored as they come; no coordinate is converted here.
 */
#include "nodes/geo/GeoProximitySensor.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/interaction/EnvironmentalSensorNode.h"

namespace core {

GeoProximitySensor::GeoProximitySensor(RootContext* rootContext)
    : InteractionNode(rootContext), geoSystem(DefaultGeoSystem()) {
    SetNodeType(NodeTypeGeoProximitySensor);
    SetFlags(FlagEnvSensor);
}

// The routes are deleted in the body because the output fields they start from are members,
// destroyed right after it.
GeoProximitySensor::~GeoProximitySensor() {
    DeleteOutputRoutes();
}

void GeoProximitySensor::BuildFieldTable(FieldTable<GeoProximitySensor>& table) {
    using T = GeoProximitySensor;
    table.SetName("GeoProximitySensor");
    AddEnvironmentalEnabledEntry(table);
    // Storing a new centre raises no change mark, in keeping with a box that geoCenter does not
    // move.
    table.AddEntry(FieldCode::SFVec3d, "geoCenter", AccessCode::InputOutput, &T::geoCenter,
                   [](T& node, NodeField* value) { StoreDelivered(node.geoCenter, value); });
    table.AddMetadataEntry();
    AddEnvironmentalSizeEntry(table);
    // Output entries name just the member: with no incoming value there is no setter to supply.
    table.AddEntry(FieldCode::SFVec3f, "centerOfRotation_changed", AccessCode::OutputOnly,
                   &T::centerOfRotation_changed);
    AddEnterTimeEntry(table);
    AddExitTimeEntry(table);
    table.AddEntry(FieldCode::SFVec3d, "geoCoord_changed", AccessCode::OutputOnly, &T::geoCoord_changed);
    AddIsActiveEntry(table);
    table.AddEntry(FieldCode::SFRotation, "orientation_changed", AccessCode::OutputOnly, &T::orientation_changed);
    table.AddEntry(FieldCode::SFVec3f, "position_changed", AccessCode::OutputOnly, &T::position_changed);
    table.AddEntry(FieldCode::SFNode, "geoOrigin", AccessCode::InitializeOnly, &T::geoOrigin,
                   [](T& node, NodeField* value) { StoreDeliveredNode(node.geoOrigin, value); });
    // A plain store is enough because the class keeps no parsed form of the geoSystem that would
    // have to be refreshed.
    table.AddEntry(FieldCode::MFString, "geoSystem", AccessCode::InitializeOnly, &T::geoSystem,
                   [](T& node, NodeField* value) { StoreDelivered(node.geoSystem, value); });
}

} // namespace core
