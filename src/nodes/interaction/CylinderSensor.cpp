/*
 * Converts pointer rays into a rotation angle about the sensor's axis. SetBearing must run before
 * Press, since it picks disk or cylinder mode for the drag; Press then fixes the reference point,
 * and Drag measures angles from it. Drag works in a frame whose y axis is the sensor axis, so
 * angles depend on x and z alone, then adds the offset, limits the result and sends it.
 * ReleasePointer can store the final angle as the offset, from which the next drag goes on.
 */
#include "nodes/interaction/CylinderSensor.h"

#include "core/math/Quaternion.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/interaction/DragSurface.h"

#include <cmath>
#include <utility>

namespace core {

namespace {

constexpr float kCylinderPi = 3.1415927f;
constexpr float kCylinderTwoPi = 6.2831855f;

Vec3<float> RotatedByCylinderFrame(const Quaternion<float>& q, Vec3<float> v) {
    return q.RotateVector(v);
}

// The signed angle between two directions in the x-z plane, acos of their cosine with the given sign.
float PlanarAngle(float cosineNumerator, float lengths2, float sign) {
    float k = lengths2 != 0 ? cosineNumerator / std::sqrt(lengths2) : 0.0f;
    float angle = std::fabs(k) <= 1 ? std::acos(k) : 0.0f;
    return sign < 0 ? -angle : angle;
}

} // namespace

CylinderSensor::CylinderSensor(RootContext* rootContext) : PointingSensorNode(rootContext) {
    SetNodeType(NodeTypeCylinderSensor);
}

CylinderSensor::~CylinderSensor() {
    DeleteOutputRoutes();
}

void CylinderSensor::BuildFieldTable(FieldTable<CylinderSensor>& table) {
    using T = CylinderSensor;
    table.SetName("CylinderSensor");
    AddStoredEntry(table, FieldCode::SFBool, "autoOffset", AccessCode::InputOutput,
                   &DragSensorBase::GetAutoOffsetField);
    table.AddEntry(FieldCode::SFFloat, "diskAngle", AccessCode::InputOutput, &T::diskAngle,
                   [](T& node, NodeField* value) { StoreDelivered(node.diskAngle, value); });
    AddPointingEnabledEntry(table);
    const std::pair<const char*, SF<float> T::*> angles[] = {
        {"maxAngle", &T::maxAngle}, {"minAngle", &T::minAngle}, {"offset", &T::offset}};
    // The init-capture copies the member pointer, because a structured binding cannot be captured
    // directly before C++20.
    for (const auto& [name, field] : angles)
        table.AddEntry(FieldCode::SFFloat, name, AccessCode::InputOutput, field,
                       [field = field](T& node, NodeField* value) { StoreDelivered(node.*field, value); });
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    table.AddEntry(FieldCode::SFRotation, "rotation_changed", AccessCode::OutputOnly, &T::rotation_changed);
    AddOutputEntry(table, FieldCode::SFVec3f, "trackPoint_changed",
                   &DragSensorBase::GetTrackPointChangedField);
    AddDescriptionEntry(table);
    AddOutputEntry(table, FieldCode::SFBool, "isOver", &PointingDeviceSensorBase::GetIsOverField);
    table.AddEntry(FieldCode::SFRotation, "axisRotation", AccessCode::InputOutput, &T::axisRotation,
                   [](T& node, NodeField* value) { StoreDelivered(node.axisRotation, value); });
    table.AddMetadataEntry();
}

void CylinderSensor::SetBearing(const Vec3<float>& direction) {
    const Vec3<float> axis =
        RotatedByCylinderFrame(Quaternion<float>(axisRotation.GetValue()), Vec3<float>(0, 1, 0));
    // The absolute value makes both ends of the axis count alike. With diskAngle 0.262 the limit
    // is about 0.966: a ray 10 degrees off the axis has cosine 0.985 and selects the disk, one 30
    // degrees off has 0.866 and selects the cylinder.
    m_disk = std::fabs(Vec3<float>::CosAngle(direction, axis)) > std::cos(diskAngle.GetValue());
}

void CylinderSensor::Press(const Vec3<float>& hitPoint) {
    if (!m_enabled.GetValue() || m_isActive.GetValue())
        return;
    m_isActive.SetValueAndNotify(true);
    m_trackPoint.SetValueAndNotify(hitPoint);
    m_press = hitPoint;
    // The first step of a disk drag is measured from the angle at which the previous drag ended.
    m_previousAngle = m_angle;
    FinishDrag();
}

void CylinderSensor::Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd) {
    if (!m_enabled.GetValue())
        return;
    const Rotation4<float>& axis = axisRotation.GetValue();
    const Quaternion<float> toSensor(axis);
    // Negating the angle gives the inverse rotation, which turns the sensor axis onto y.
    const Quaternion<float> toAxisFrame(Rotation4<float>(axis.x, axis.y, axis.z, -axis.angle));
    const Vec3<float> o = RotatedByCylinderFrame(toAxisFrame, rayStart);
    const Vec3<float> d = RotatedByCylinderFrame(toAxisFrame, rayEnd - rayStart);
    const Vec3<float> p = RotatedByCylinderFrame(toAxisFrame, m_press);
    // The press point sets the radius, so the cylinder differs from press to press.
    const float r2 = p.x * p.x + p.z * p.z;

    bool hit = false;
    Vec3<float> h;
    if (m_disk) {
        // A ray parallel to the disk never meets it: such a drag turns nothing.
        if (d.y == 0)
            return;
        // Meets the plane at the height of the press point. With o.y = 5, d.y = -10 and p.y = 0
        // the factor is 0.5.
        h = o + d * ((p.y - o.y) / d.y);
        hit = true;
    } else {
        const Vec3<float>& track = m_trackPoint.GetValue();
        auto distance = [&](float t) {
            const Vec3<float> q = o + d * t;
            return (q.x - track.x) * (q.x - track.x) + (q.z - track.z) * (q.z - track.z);
        };
        float t = 0;
        // The coefficients come from setting the squared x-z length of o + d·t equal to r2. For o
        // = (0, 0, 5), d = (0, 0, -10) and r2 = 1 they are 100, -100 and 24, giving crossings at t
        // = 0.4 and 0.6.
        hit = NearestSurfaceHit(d.x * d.x + d.z * d.z, 2 * (o.x * d.x + o.z * d.z),
                                o.x * o.x + o.z * o.z - r2, distance, t);
        if (hit)
            h = o + d * t;
    }

    float angle = 0;
    if (hit) {
        m_trackPoint.SetValueAndNotify(h);
        // The third argument gives the sense of rotation about y. From p = (1, 0, 0) to h = (0, 0,
        // -1) the cosine is 0 and the sign is 1, so the angle is +π/2.
        angle = PlanarAngle(h.x * p.x + h.z * p.z, (p.x * p.x + p.z * p.z) * (h.x * h.x + h.z * h.z),
                            h.x * p.z - h.z * p.x);
    } else if (!_AngleBeyondSilhouette(o, d, p, r2, angle)) {
        return;
    }
    angle += offset.GetValue();
    if (m_disk) {
        // A crossing of ±π would otherwise show as a jump of almost a full turn. With 3.0 before
        // and -3.0 now the step is -6.0, so 2π is added and the angle becomes about 3.28.
        const float step = angle - m_previousAngle;
        if (step > kCylinderPi)
            angle -= kCylinderTwoPi;
        else if (step < -kCylinderPi)
            angle += kCylinderTwoPi;
    }
    // A minimum above the maximum switches the limits off: with minAngle 0 and maxAngle -1 the
    // angle passes unchanged.
    if (!(minAngle.GetValue() > maxAngle.GetValue())) {
        if (angle > maxAngle.GetValue())
            angle = maxAngle.GetValue();
        else if (angle < minAngle.GetValue())
            angle = minAngle.GetValue();
    }
    m_angle = angle;
    if (m_disk)
        m_previousAngle = angle;
    const Vec3<float> turnAxis = RotatedByCylinderFrame(toSensor, Vec3<float>(0, 1, 0));
    rotation_changed.SetValueAndNotify(Rotation4<float>(turnAxis.x, turnAxis.y, turnAxis.z, angle));
    FinishDrag();
}

bool CylinderSensor::_AngleBeyondSilhouette(const Vec3<float>& o, const Vec3<float>& d, const Vec3<float>& p,
                                            float r2, float& angle) const {
    const float s0 = d.x * o.x + d.z * o.z;
    if (s0 == 0)
        return false;
    const float eye2 = o.x * o.x + o.z * o.z;
    const float s = eye2 / s0;
    // This point of the ray's line lies at a right angle to the eye direction in the x-z plane, so
    // its distance from the axis tells how far to the side the ray passes.
    const float gx = o.x - s * d.x;
    const float gz = o.z - s * d.z;
    const float k = PlanarAngle(o.x * p.x + o.z * p.z, eye2 * r2, o.z * p.x - o.x * p.z);
    const float r = std::sqrt(r2);
    const float n = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
    // An eye on or inside the cylinder has no silhouette to continue beyond.
    if (!(r < n) || r == 0)
        return false;
    const float y = std::asin(r / n);
    const float arc = kCylinderPi / 2 - y;
    const float l = std::tan(y) * n;
    const float len = std::sqrt(gx * gx + gz * gz);
    // At the silhouette len equals l and both branches give arc, so the angle joins the one
    // measured on the surface. For r = 1 and n = 2, arc is π/3; with len = 2·l the second branch
    // gives 2π/3. The first branch serves a press point farther from the eye than the tangent
    // point, where the angle shrinks as the ray moves outward.
    float q = (o.x - p.x) * (o.x - p.x) + (o.z - p.z) * (o.z - p.z) > n * n - r2 ? (2 - len / l) * arc
                                                                                 : len * arc / l;
    if (o.z * gx - o.x * gz < 0)
        q = -q;
    // q is measured from the eye direction, and subtracting k makes it relative to the press
    // point.
    angle = q - k;
    return true;
}

void CylinderSensor::ReleasePointer() {
    if (!m_enabled.GetValue() || !m_isActive.GetValue())
        return;
    m_isActive.SetValueAndNotify(false);
    // After a drag that ended at 0.5 the offset is 0.5, so a new drag starts from there and not
    // from zero.
    if (m_autoOffset.GetValue())
        offset.SetValueAndNotify(m_angle);
}

} // namespace core
