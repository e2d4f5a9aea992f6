/*
 * Turns a drag into an angle about the local origin. Press stores the press point and sends
 * isActive, Drag2D measures the signed angle from that point, adds offset and sends
 * rotation_changed, and ReleasePointer ends the drag and may keep the angle as the next offset.
 * m_press and m_angle carry the state between these calls, so Press has to come first.
 */
#include "nodes/structure/DiscSensor.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace core {

DiscSensor::DiscSensor(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeDiscSensor);
}

DiscSensor::~DiscSensor() {
    DeleteOutputRoutes();
}

void DiscSensor::BuildFieldTable(FieldTable<DiscSensor>& table) {
    using T = DiscSensor;
    table.SetName("DiscSensor");
    table.AddMetadataEntry();
    AddStoredEntry(table, FieldCode::SFBool, "autoOffset", AccessCode::InputOutput,
                   &DragSensor2DBase::GetAutoOffsetField);
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetEnabled(); },
        [](T& node, NodeField* value) { node.SetEnabled(value); });
    const std::pair<const char*, SF<float> T::*> limits[] = {
        {"maxAngle", &T::maxAngle}, {"minAngle", &T::minAngle}, {"offset", &T::offset}};
    // The lambda copies the member pointer through an initializer because a structured binding
    // cannot be captured directly before C++20.
    for (const auto& [name, field] : limits)
        table.AddEntry(FieldCode::SFFloat, name, AccessCode::InputOutput, field,
                       [field = field](T& node, NodeField* value) { StoreDelivered(node.*field, value); });
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    table.AddEntry(FieldCode::SFFloat, "rotation_changed", AccessCode::OutputOnly, &T::rotation_changed);
    AddOutputEntry(table, FieldCode::SFVec2f, "trackPoint_changed",
                   &DragSensor2DBase::GetTrackPointChangedField);
}

NodeBase* DiscSensor::Clone(NodeField* parentField, Namespace* target) {
    auto* copy = static_cast<DiscSensor*>(StructureNode::Clone(parentField, target));
    ResetClonedDragState(*copy);
    return copy;
}

float DiscSensor::AngleBetween(const Vec2<float>& press, const Vec2<float>& point) {
    const double lengths = (double(press.x) * press.x + double(press.y) * press.y) *
                           (double(point.x) * point.x + double(point.y) * point.y);
    // Written as a negated test so that NaN also ends here, along with a point on the origin.
    if (!(lengths > 0.0))
        return 0.0f;
    const double dot = double(press.x) * point.x + double(press.y) * point.y;
    // Rounding can push the quotient just past 1 or -1, where acos would give NaN.
    const double cosine = std::clamp(dot / std::sqrt(lengths), -1.0, 1.0);
    double angle = std::acos(cosine);
    // acos gives 0 to pi; the sign of the cross product tells the side. From (1, 0) to (0, -1) it
    // is -1, so the angle is -pi/2. Opposite points such as (1, 0) and (-1, 0) give 0 and keep pi.
    if (double(press.x) * point.y - double(press.y) * point.x < 0.0)
        angle = -angle;
    return static_cast<float>(angle);
}

void DiscSensor::_Start(const Vec3<float>& point) {
    // A second press during a drag is ignored, so the first press point stays the reference.
    if (!m_enabled.GetValue() || m_isActive.GetValue())
        return;
    m_isActive.SetValueAndNotify(true);
    m_trackPoint.SetValueAndNotify(Vec2<float>(point.x, point.y));
    m_press = point;
}

void DiscSensor::Press(const Vec3<float>& hitPoint) {
    _Start(hitPoint);
}

void DiscSensor::Drag2D(const Vec2<float>& point) {
    if (!m_enabled.GetValue())
        return;
    m_trackPoint.SetValueAndNotify(point);
    float angle = AngleBetween(Vec2<float>(m_press.x, m_press.y), point) + offset.GetValue();
    if (angle > maxAngle.GetValue())
        angle = maxAngle.GetValue();
    else if (angle < minAngle.GetValue())
        angle = minAngle.GetValue();
    // Kept so that the offset stored at release matches the last angle sent.
    m_angle = angle;
    rotation_changed.SetValueAndNotify(angle);
}

// The ray is cut with the sensor's own plane through the press point, the plane the angle is taken in.
void DiscSensor::ReleasePointer() {
    if (!m_enabled.GetValue() || !m_isActive.GetValue())
        return;
    m_isActive.SetValueAndNotify(false);
    // The next drag goes on from here: after a release at 1.5 the measured angle begins at 0 again
    // and the new offset adds 1.5.
    if (m_autoOffset.GetValue())
        offset.SetValueAndNotify(m_angle);
}

} // namespace core
