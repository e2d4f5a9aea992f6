/*
 * Places a viewpoint on the earth: its position becomes geocentric, and its orientation is taken
 * relative to the local up, south and east directions there. Refresh keeps m_spec and m_geocentric
 * current, and the getters reach it directly or through GetRotation before they use either.
 * GetTranslation answers relative to the GeoOrigin, whereas elevation, up direction and speed
 * scale are measured from the earth's centre. The change flags are raised by the setters and by
 * Validate.
 */
#include "nodes/geo/GeoViewpoint.h"

#include "core/math/GeoTools.h"
#include "core/math/Quaternion.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/geo/GeoNode.h"
#include "nodes/geo/GeoOrigin.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/structure/ViewpointEntries.h"

#include <cmath>

namespace core {

GeoViewpoint::GeoViewpoint(RootContext* rootContext) : StructureNode(rootContext), geoSystem(DefaultGeoSystem()) {
    SetNodeType(NodeTypeGeoViewpoint);
}

GeoViewpoint::~GeoViewpoint() {
    // Both calls need a complete node: routes and layers are left before any member is destroyed.
    DeleteOutputRoutes();
    LeaveLayers(*this);
}

void GeoViewpoint::BuildFieldTable(FieldTable<GeoViewpoint>& table) {
    using T = GeoViewpoint;
    using B = ViewpointBase;
    table.SetName("GeoViewpoint");
    AddSetBindEntry(table);
    // The input-only name and the initialize-only "orientation" below reach one stored field. The
    // position pair works the same way through SetPosition.
    AddStoredEntry(table, FieldCode::SFRotation, "set_orientation", AccessCode::InputOnly, &B::GetOrientationField);
    table.AddEntry(FieldCode::SFVec3d, "set_position", AccessCode::InputOnly, &T::position, &T::SetPosition);
    AddStoredEntry(table, FieldCode::SFString, "description", AccessCode::InputOutput, &B::GetDescriptionField);
    table.AddEntry(FieldCode::SFFloat, "fieldOfView", AccessCode::InputOutput, &T::fieldOfView,
                   [](T& node, NodeField* value) { StoreDelivered(node.fieldOfView, value); });
    table.AddEntry(FieldCode::SFBool, "headlight", AccessCode::InputOutput, &T::headlight,
                   [](T& node, NodeField* value) { StoreDelivered(node.headlight, value); });
    AddStoredEntry(table, FieldCode::SFBool, "jump", AccessCode::InputOutput, &B::GetJumpField);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFString, "navType", AccessCode::InputOutput, &T::navType,
                   [](T& node, NodeField* value) { StoreDelivered(node.navType, value); });
    AddOutputEntry(table, FieldCode::SFTime, "bindTime", &BindableBase::GetBindTimeField);
    AddOutputEntry(table, FieldCode::SFBool, "isBound", &BindableBase::GetIsBoundField);
    table.AddEntry(FieldCode::SFNode, "geoOrigin", AccessCode::InitializeOnly, &T::geoOrigin,
                   [](T& node, NodeField* value) { StoreDeliveredNode(node.geoOrigin, value); });
    table.AddEntry(FieldCode::MFString, "geoSystem", AccessCode::InitializeOnly, &T::geoSystem, &T::SetGeoSystem);
    AddStoredEntry(table, FieldCode::SFRotation, "orientation", AccessCode::InitializeOnly, &B::GetOrientationField);
    table.AddEntry(FieldCode::SFVec3d, "position", AccessCode::InitializeOnly, &T::position, &T::SetPosition);
    table.AddEntry(FieldCode::SFFloat, "speedFactor", AccessCode::InitializeOnly, &T::speedFactor,
                   [](T& node, NodeField* value) { StoreDelivered(node.speedFactor, value); });
}

NodeBase* GeoViewpoint::Clone(NodeField* parentField, Namespace* target) {
    return CloneUnbound<GeoViewpoint>(StructureNode::Clone(parentField, target));
}

// Outdates both cached results, so the next Refresh also picks up values that did not pass through
// the setters. It reports no error.
std::optional<std::string> GeoViewpoint::Validate() {
    m_geoSystemChanged = true;
    m_positionChanged = true;
    return std::nullopt;
}

void GeoViewpoint::SetPosition(NodeField* value) {
    if (StoreDelivered(position, value))
        m_positionChanged = true;
}

void GeoViewpoint::SetGeoSystem(NodeField* value) {
    if (StoreDelivered(geoSystem, value))
        m_geoSystemChanged = true;
}

void GeoViewpoint::Refresh() {
    RootContext* context = GetRootContext(false);
    BrowserContext* browser = context ? context->GetBrowserContext() : nullptr;
    if (m_geoSystemChanged) {
        m_geoSystemChanged = false;
        ParseGeoSystem(browser, geoSystem.GetValue(), m_spec);
        // The same numbers mean another place in a new system, so the position has to be converted
        // again as well.
        m_positionChanged = true;
    }
    if (m_positionChanged) {
        m_positionChanged = false;
        bool converted = false;
        const Vec3<double> geocentric = GeoToGeocentric(browser, m_spec, position.GetValue(), &converted);
        // A failed conversion keeps the previous point. With the flag already cleared, it is not
        // repeated until the position or the geoSystem changes.
        if (converted)
            m_geocentric = geocentric;
    }
}

Vec3<float> GeoViewpoint::GetTranslation() {
    Refresh();
    Vec3<double> p = m_geocentric;
    // Subtracting in double first leaves a small difference that survives the narrowing to float;
    // two points 0.1 m apart could otherwise fall together.
    if (GeoOrigin* origin = GeoOriginOf(geoOrigin))
        p -= origin->GetGeocentricPosition();
    return Vec3<float>(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

Rotation4<float> GeoViewpoint::GetRotation() {
    Refresh();
    const Rotation4<float> frame = GeoFrameRotation(m_geocentric, GeoTools::GetSemiMinorAxis(m_spec.ellipsoid));
    // The node's orientation acts first and the local frame second. With an identity orientation
    // the view along -Z therefore faces north, as the frame turns +Z to the south.
    const Quaternion<float> q = Quaternion<float>(frame) * Quaternion<float>(m_orientation.GetValue());
    Rotation4<float> result;
    q.ToRotation(result);
    return result;
}

// Gives the offset point in geocentric space: the offset is a step in the viewpoint's own axes, so
// it is rotated before it is added. The GeoOrigin is left out on purpose of measuring from the
// earth's centre.
Vec3<float> GeoViewpoint::GeocentricPoint(const Vec3<float>& offset) {
    Vec3<float> p = offset;
    // GetRotation also refreshes m_geocentric, so this has to come before the sum below reads it.
    Quaternion<float>(GetRotation()).RotateVector(p);
    return p + Vec3<float>(static_cast<float>(m_geocentric.x), static_cast<float>(m_geocentric.y),
                           static_cast<float>(m_geocentric.z));
}

// Height over a sphere with the polar radius, not over the ellipsoid: on WGS 84 a point at zero
// height on the equator gives about 21,385 m. Points inside that sphere give a negative value.
float GeoViewpoint::GetElevation(const Vec3<float>& offset) {
    const Vec3<float> p = GeocentricPoint(offset);
    // Read after GeocentricPoint, whose refresh may have replaced the spec and with it the
    // ellipsoid.
    const float b = static_cast<float>(GeoTools::GetSemiMinorAxis(m_spec.ellipsoid));
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) - b;
}

Vec3<float> GeoViewpoint::GetUpDirection(const Vec3<float>& offset) {
    const Vec3<float> p = GeocentricPoint(offset);
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // The earth's centre has no up direction; +Y stands in and avoids dividing by zero.
    if (length == 0.0f)
        return Vec3<float>(0, 1, 0);
    return Vec3<float>(p.x / length, p.y / length, p.z / length);
}

// Speed grows with height: at 1,000 m and a speedFactor of 1 the scale is 100, at 10 m it is 1. It
// carries the sign of the elevation.
float GeoViewpoint::GetSpeedScale(const Vec3<float>& offset) {
    return GetElevation(offset) / 10.0f * speedFactor.GetValue();
}

} // namespace core
