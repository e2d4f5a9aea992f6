#include "nodes/interaction/PlaneSensor.h"

#include "core/math/Quaternion.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <cmath>
#include <utility>

namespace core {

namespace {

Vec3<float> Rotated(const Quaternion<float>& q, Vec3<float> v) {
    return q.RotateVector(v);
}

} // namespace

PlaneSensor::PlaneSensor(RootContext* rootContext) : PointingSensorNode(rootContext) {
    SetNodeType(NodeTypePlaneSensor);
}

PlaneSensor::~PlaneSensor() {
    DeleteOutputRoutes();
}

void PlaneSensor::BuildFieldTable(FieldTable<PlaneSensor>& table) {
    using T = PlaneSensor;
    table.SetName("PlaneSensor");
    AddStoredEntry(table, FieldCode::SFBool, "autoOffset", AccessCode::InputOutput,
                   &DragSensorBase::GetAutoOffsetField);
    AddPointingEnabledEntry(table);
    const std::pair<const char*, SF<Vec2<float>> T::*> bounds[] = {{"maxPosition", &T::maxPosition},
                                                                   {"minPosition", &T::minPosition}};
    for (const auto& [name, field] : bounds)
        table.AddEntry(FieldCode::SFVec2f, name, AccessCode::InputOutput, field,
                       [field = field](T& node, NodeField* value) { StoreDelivered(node.*field, value); });
    table.AddEntry(FieldCode::SFVec3f, "offset", AccessCode::InputOutput, &T::offset,
                   [](T& node, NodeField* value) { StoreDelivered(node.offset, value); });
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    AddOutputEntry(table, FieldCode::SFVec3f, "trackPoint_changed",
                   &DragSensorBase::GetTrackPointChangedField);
    table.AddEntry(FieldCode::SFVec3f, "translation_changed", AccessCode::OutputOnly,
                   &T::translation_changed);
    AddDescriptionEntry(table);
    AddOutputEntry(table, FieldCode::SFBool, "isOver", &PointingDeviceSensorBase::GetIsOverField);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFRotation, "axisRotation", AccessCode::InputOutput, &T::axisRotation,
                   [](T& node, NodeField* value) { StoreDelivered(node.axisRotation, value); });
}

void PlaneSensor::Press(const Vec3<float>& hitPoint) {
    if (!m_enabled.GetValue())
        return;
    m_isActive.SetValueAndNotify(true);
    m_press = hitPoint;
    m_trackPoint.SetValueAndNotify(hitPoint);
    FinishDrag();
}

void PlaneSensor::Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd) {
    if (!m_enabled.GetValue())
        return;
    const Rotation4<float>& axis = axisRotation.GetValue();
    const Quaternion<float> toSensor(axis);
    const Quaternion<float> toAxisFrame(Rotation4<float>(axis.x, axis.y, axis.z, -axis.angle));
    const Vec3<float> o = Rotated(toAxisFrame, rayStart);
    const Vec3<float> d = Rotated(toAxisFrame, rayEnd - rayStart);
    const Vec3<float> p = Rotated(toAxisFrame, m_press);
    const Vec3<float> f = Rotated(toAxisFrame, offset.GetValue());
    // A ray along the plane never meets it: no track point, and only a line sensor can move.
    const bool meetsPlane = d.z != 0;
    const Vec3<float> hit = meetsPlane ? o + d * ((p.z - o.z) / d.z) : Vec3<float>();
    if (meetsPlane)
        m_trackPoint.SetValueAndNotify(hit);

    const Vec2<float>& high = maxPosition.GetValue();
    const Vec2<float>& low = minPosition.GetValue();
    Vec3<float> t;
    if (high.x == low.x && std::fabs(d.x) > std::fabs(d.z)) {
        t = Vec3<float>(high.x, ((p.x - o.x) / d.x) * d.y + o.y - p.y + f.y, f.z);
        t.y = ClampToDragLimits(t.y, low.y, high.y);
    } else if (high.y == low.y && std::fabs(d.y) > std::fabs(d.z)) {
        t = Vec3<float>(((p.y - o.y) / d.y) * d.x + o.x - p.x + f.x, high.y, f.z);
        t.x = ClampToDragLimits(t.x, low.x, high.x);
    } else if (meetsPlane) {
        t = hit - p + f;
        t.x = ClampToDragLimits(t.x, low.x, high.x);
        t.y = ClampToDragLimits(t.y, low.y, high.y);
    } else {
        return;
    }
    translation_changed.SetValueAndNotify(Rotated(toSensor, t));
    FinishDrag();
}

void PlaneSensor::ReleasePointer() {
    if (!m_enabled.GetValue())
        return;
    m_isActive.SetValueAndNotify(false);
    if (m_autoOffset.GetValue())
        offset.SetValueAndNotify(translation_changed.GetValue());
}

} // namespace core
