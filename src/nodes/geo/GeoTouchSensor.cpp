/*
 * Turns pointer hits into touch sensor events and adds the hit position in the sensor's geoSystem.
 * Press, Move and Over each stop at once when the sensor is disabled, then share SendGeoHits and
 * SendGeoOver, which send changed values only. ToGeo parses the geoSystem lazily, moves the point
 * back to geocentric space and converts it. The order of events differs between the three entry
 * points.
 */
#include "nodes/geo/GeoTouchSensor.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/geo/GeoOrigin.h"
#include "nodes/geometry/DeliveredNodes.h"

namespace core {

namespace {

// A NaN component always counts as a change.
template <class T> void GeoTouchSendIfChanged(SF<T>& field, const T& value) {
    if (field.GetValue() == value)
        return;
    field.SetValueAndNotify(value);
}

} // namespace

GeoTouchSensor::GeoTouchSensor(RootContext* rootContext)
    : PointingSensorNode(rootContext), geoSystem(DefaultGeoSystem()) {
    SetNodeType(NodeTypeGeoTouchSensor);
}

// The body runs before the members are destroyed, so the output fields still exist when their
// routes are deleted.
GeoTouchSensor::~GeoTouchSensor() {
    DeleteOutputRoutes();
}

void GeoTouchSensor::BuildFieldTable(FieldTable<GeoTouchSensor>& table) {
    using T = GeoTouchSensor;
    table.SetName("GeoTouchSensor");
    AddDescriptionEntry(table);
    AddPointingEnabledEntry(table);
    table.AddMetadataEntry();
    AddOutputEntry(table, FieldCode::SFVec3f, "hitNormal_changed", &TouchSensorBase::GetHitNormalChangedField);
    AddOutputEntry(table, FieldCode::SFVec3f, "hitPoint_changed", &TouchSensorBase::GetHitPointChangedField);
    AddOutputEntry(table, FieldCode::SFVec2f, "hitTexCoord_changed", &TouchSensorBase::GetHitTexCoordChangedField);
    table.AddEntry(FieldCode::SFVec3d, "hitGeoCoord_changed", AccessCode::OutputOnly, &T::hitGeoCoord_changed);
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    AddOutputEntry(table, FieldCode::SFBool, "isOver", &PointingDeviceSensorBase::GetIsOverField);
    AddOutputEntry(table, FieldCode::SFTime, "touchTime", &TouchSensorBase::GetTouchTimeField);
    table.AddEntry(FieldCode::SFNode, "geoOrigin", AccessCode::InitializeOnly, &T::geoOrigin,
                   [](T& node, NodeField* value) { StoreDeliveredNode(node.geoOrigin, value); });
    table.AddEntry(FieldCode::MFString, "geoSystem", AccessCode::InitializeOnly, &T::geoSystem, &T::SetGeoSystem);
}

// Only marks the spec as outdated; ToGeo parses it when the next hit coordinate is needed.
void GeoTouchSensor::SetGeoSystem(NodeField* value) {
    if (StoreDelivered(geoSystem, value))
        m_geoSystemChanged = true;
}

Vec3<double> GeoTouchSensor::ToGeo(const Vec3<float>& point) {
    RootContext* context = GetRootContext(false);
    BrowserContext* browser = context ? context->GetBrowserContext() : nullptr;
    if (m_geoSystemChanged) {
        m_geoSystemChanged = false;
        ParseGeoSystem(browser, geoSystem.GetValue(), m_spec);
    }
    // Widened before the origin is added: the sum can be millions of metres, where a float would
    // round the hit to steps of half a metre.
    Vec3<double> p(point.x, point.y, point.z);
    if (GeoOrigin* origin = GeoOriginOf(geoOrigin))
        p += origin->GetGeocentricPosition();
    return GeocentricToGeo(browser, m_spec, p);
}

void GeoTouchSensor::SendGeoHits(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                                 const Vec2<float>& hitTexCoord) {
    // The geo coordinate follows the hit point only, so a press at the same spot sends neither.
    if (!(m_hitPoint.GetValue() == hitPoint)) {
        // The plain hit point is sent before its geospatial form. As the test looks at the point
        // alone, a new geoSystem or geoOrigin shows up in hitGeoCoord_changed with the next
        // different hit point.
        m_hitPoint.SetValueAndNotify(hitPoint);
        hitGeoCoord_changed.SetValueAndNotify(ToGeo(hitPoint));
    }
    // Normal and texture coordinate are compared on their own, so either can be sent while the hit
    // point stays the same.
    GeoTouchSendIfChanged(m_hitNormal, hitNormal);
    GeoTouchSendIfChanged(m_hitTexCoord, hitTexCoord);
}

void GeoTouchSensor::SendGeoOver() {
    // Repeated moves over the geometry send isOver once, because the field already holds true
    // after the first.
    if (!m_isOver.GetValue())
        m_isOver.SetValueAndNotify(true);
}

void GeoTouchSensor::Press(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                           const Vec2<float>& hitTexCoord) {
    if (!m_enabled.GetValue())
        return;
    // Sent without comparing, so each press on an enabled sensor gives an isActive event, ahead of
    // the hit values.
    m_isActive.SetValueAndNotify(true);
    SendGeoHits(hitPoint, hitNormal, hitTexCoord);
    SendGeoOver();
}

// Leaves isActive alone; apart from that it sends what a press sends, in the same order.
void GeoTouchSensor::Move(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                          const Vec2<float>& hitTexCoord) {
    if (!m_enabled.GetValue())
        return;
    SendGeoHits(hitPoint, hitNormal, hitTexCoord);
    SendGeoOver();
}

void GeoTouchSensor::Over(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                          const Vec2<float>& hitTexCoord) {
    if (!m_enabled.GetValue())
        return;
    // Here isOver goes out before the hit values, the reverse of Press and Move, so receivers
    // learn of the entry first.
    SendGeoOver();
    SendGeoHits(hitPoint, hitNormal, hitTexCoord);
}

} // namespace core
