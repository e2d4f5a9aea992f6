#include "nodes/interaction/SphereSensor.h"

#include "core/math/Quaternion.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/interaction/DragSurface.h"

#include <algorithm>
#include <cmath>

namespace core {

SphereSensor::SphereSensor(RootContext* rootContext) : PointingSensorNode(rootContext) {
    SetNodeType(NodeTypeSphereSensor);
}

SphereSensor::~SphereSensor() {
    DeleteOutputRoutes();
}

void SphereSensor::BuildFieldTable(FieldTable<SphereSensor>& table) {
    using T = SphereSensor;
    table.SetName("SphereSensor");
    AddStoredEntry(table, FieldCode::SFBool, "autoOffset", AccessCode::InputOutput,
                   &DragSensorBase::GetAutoOffsetField);
    AddPointingEnabledEntry(table);
    table.AddEntry(FieldCode::SFRotation, "offset", AccessCode::InputOutput, &T::offset,
                   [](T& node, NodeField* value) { StoreDelivered(node.offset, value); });
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    table.AddEntry(FieldCode::SFRotation, "rotation_changed", AccessCode::OutputOnly, &T::rotation_changed);
    AddOutputEntry(table, FieldCode::SFVec3f, "trackPoint_changed",
                   &DragSensorBase::GetTrackPointChangedField);
    AddDescriptionEntry(table);
    AddOutputEntry(table, FieldCode::SFBool, "isOver", &PointingDeviceSensorBase::GetIsOverField);
    table.AddMetadataEntry();
}

void SphereSensor::Press(const Vec3<float>& hitPoint) {
    if (!m_enabled.GetValue() || m_isActive.GetValue())
        return;
    m_isActive.SetValueAndNotify(true);
    m_press = hitPoint;
    m_trackPoint.SetValueAndNotify(hitPoint);
    FinishDrag();
}

void SphereSensor::Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd) {
    if (!m_enabled.GetValue())
        return;
    const Vec3<float>& o = rayStart;
    const Vec3<float> d = rayEnd - rayStart;
    const float r2 = m_press.Dot(m_press);
    const Vec3<float>& track = m_trackPoint.GetValue();
    auto distance = [&](float t) {
        const Vec3<float> q = o + d * t - track;
        return q.Dot(q);
    };
    float t = 0;
    Rotation4<float> turn;
    if (NearestSurfaceHit(d.Dot(d), 2 * o.Dot(d), o.Dot(o) - r2, distance, t)) {
        const Vec3<float> s = o + d * t;
        m_trackPoint.SetValueAndNotify(s);
        Rotation4<float>::FromVectors(turn, m_press, s);
    } else if (!_TurnBeyondSilhouette(o, d, r2, turn)) {
        return;
    }
    Quaternion<float> q(turn);
    q *= Quaternion<float>(offset.GetValue());
    Rotation4<float> out;
    rotation_changed.SetValueAndNotify(q.ToRotation(out));
    FinishDrag();
}

bool SphereSensor::_TurnBeyondSilhouette(const Vec3<float>& o, const Vec3<float>& d, float r2,
                                         Rotation4<float>& turn) const {
    const float eye = o.Length();
    const float rho = std::sqrt(r2);
    // An eye inside the sphere sees no silhouette.
    if (!(rho < eye))
        return false;
    const Vec3<float> n = o / eye;
    const float dp = rho * std::cos(3.1415927f / 2 - std::asin(rho / eye));
    const Vec3<float> toPress = m_press - o;
    const float across = toPress.Dot(n);
    const float along = d.Dot(n);
    if (across == 0 || along == 0)
        return false;
    const Vec3<float> w = o + toPress * ((dp - o.Dot(n)) / across);
    const Vec3<float> f = o + d * ((dp - o.Dot(n)) / along) - w;
    const float a = f.Dot(f);
    const float b = 2 * f.Dot(w);
    const float c = w.Dot(w) - r2;
    const float disc = b * b - 4 * a * c;
    // Without a real root the silhouette construction has failed; the drag turns nothing.
    if (a == 0 || disc < 0)
        return false;
    const float j = std::max((-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a));
    const Vec3<float> s = w + f * j;
    const float reach = (s - w).Length();
    if (reach == 0)
        return false;
    Rotation4<float>::FromVectors(turn, m_press, s);
    turn.angle = f.Length() * turn.angle / reach;
    return true;
}

void SphereSensor::ReleasePointer() {
    if (!m_enabled.GetValue() || !m_isActive.GetValue())
        return;
    m_isActive.SetValueAndNotify(false);
    if (m_autoOffset.GetValue())
        offset.SetValueAndNotify(rotation_changed.GetValue());
}

} // namespace core
