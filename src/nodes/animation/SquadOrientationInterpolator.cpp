/*
 * Interpolates rotations smoothly across keys by spherical quadrangle interpolation. Evaluate
 * finds the segment for the fraction, turns its two rotations and their neighbours into
 * quaternions, derives an inner control point for each end, and nests three slerps before turning
 * the result back into axis and angle. Nothing is cached between calls, so the field setters just
 * store their values and the next evaluation reads them.
 */
#include "nodes/animation/SquadOrientationInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace core {

namespace {

// The node's own quaternion arithmetic: its slerp takes no shorter-arc sign flip, unlike Quaternion's.
struct SquadQuat {
    float w = 1;
    float x = 0;
    float y = 0;
    float z = 0;

    SquadQuat operator*(const SquadQuat& o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    SquadQuat operator+(const SquadQuat& o) const { return {w + o.w, x + o.x, y + o.y, z + o.z}; }
    SquadQuat operator*(float s) const { return {w * s, x * s, y * s, z * s}; }
    // Equals the inverse for unit quaternions, which is what SquadControl relies on.
    SquadQuat Conjugate() const { return {w, -x, -y, -z}; }
    float VectorLength() const { return std::sqrt(x * x + y * y + z * z); }
};

// Divides by the axis length, so the axis need not be normalised: angle pi about (0, 0, 2) has s =
// 0.5 and gives w = 0, z = 1. A zero axis leaves the vector part zero instead of dividing by zero.
SquadQuat SquadFromRotation(const Rotation4<float>& r) {
    const float half = r.angle / 2;
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    const float s = length > 0 ? std::sin(half) / length : 0;
    return {std::cos(half), r.x * s, r.y * s, r.z * s};
}

SquadQuat SquadLog(const SquadQuat& q) {
    const float v = q.VectorLength();
    // A purely real quaternion has no axis to divide by. For a negative w the angle is pi and the
    // x axis is chosen to carry it; for zero, whose logarithm is not finite, the result is zero.
    if (v == 0) {
        if (q.w > 0)
            return {std::log(q.w), 0, 0, 0};
        if (q.w < 0)
            return {std::log(-q.w), std::numbers::pi_v<float>, 0, 0};
        return {0, 0, 0, 0};
    }
    // atan2 gives the half angle from 0 to pi, even for a negative w. The unit quaternion with z =
    // 1 has v = 1 and becomes a vector part of z = pi / 2 with w = 0.
    const float k = std::atan2(v, q.w) / v;
    return {std::log(std::sqrt(q.w * q.w + v * v)), q.x * k, q.y * k, q.z * k};
}

// Undoes SquadLog: w = 0 with z = pi / 2 returns to z = 1. The zero test avoids 0 / 0 in k.
SquadQuat SquadExp(const SquadQuat& q) {
    const float v = q.VectorLength();
    const float e = std::exp(q.w);
    if (v == 0)
        return {e, 0, 0, 0};
    const float k = e * std::sin(v) / v;
    return {e * std::cos(v), q.x * k, q.y * k, q.z * k};
}

SquadQuat SquadSlerp(const SquadQuat& a, const SquadQuat& b, float t) {
    // Rounding can push the dot product of unit quaternions just past 1, where acos would return
    // NaN.
    const float k = std::clamp(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z, -1.0f, 1.0f);
    const float theta = std::acos(k);
    // Nearly equal inputs would divide by a sine close to zero, so a stands for both.
    if (std::fabs(theta) < 0.00001f)
        return a;
    const float s = std::sin(theta);
    return a * (std::sin((1 - t) * theta) / s) + b * (std::sin(t * theta) / s);
}

// The inner control point of q between its neighbours before and after.
SquadQuat SquadControl(const SquadQuat& q, const SquadQuat& before, const SquadQuat& after) {
    const SquadQuat inverse = q.Conjugate();
    // Takes both neighbours relative to q, and steps back by a quarter of the sum of their
    // logarithms. Neighbours placed evenly on opposite sides cancel, which leaves the control
    // point at q.
    return q * SquadExp((SquadLog(inverse * before) + SquadLog(inverse * after)) * -0.25f);
}

} // namespace

SquadOrientationInterpolator::SquadOrientationInterpolator(RootContext* rootContext)
    : InterpolatorNode(rootContext) {
    SetNodeType(NodeTypeSquadOrientationInterpolator);
}

SquadOrientationInterpolator::~SquadOrientationInterpolator() {
    DeleteRoutesBeforeFields();
}

void SquadOrientationInterpolator::BuildFieldTable(FieldTable<SquadOrientationInterpolator>& table) {
    using T = SquadOrientationInterpolator;
    table.SetName("SquadOrientationInterpolator");
    table.AddEntry(
        FieldCode::SFFloat, "set_fraction", AccessCode::InputOnly,
        [](T& node) -> NodeField* { return node.GetFraction(); },
        [](T& node, NodeField* value) { node.SetFraction(value); });
    table.AddEntry(FieldCode::SFBool, "closed", AccessCode::InputOutput, &T::closed,
                   [](T& node, NodeField* value) { StoreDelivered(node.closed, value); });
    table.AddEntry(
        FieldCode::MFFloat, "key", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetKey(); },
        [](T& node, NodeField* value) { node.SetKey(value); });
    table.AddEntry(FieldCode::MFRotation, "keyValue", AccessCode::InputOutput, &T::keyValue,
                   [](T& node, NodeField* value) { StoreDelivered(node.keyValue, value); });
    table.AddEntry(FieldCode::SFBool, "normalizeVelocity", AccessCode::InputOutput, &T::normalizeVelocity,
                   [](T& node, NodeField* value) { StoreDelivered(node.normalizeVelocity, value); });
    table.AddEntry(FieldCode::SFRotation, "value_changed", AccessCode::OutputOnly,
                   [](T& node) -> NodeField* { return node.ReadValueChanged(); });
    table.AddMetadataEntry();
}

// Until a fraction has arrived, a read shows the first rotation, written into the field without an
// event.
NodeField* SquadOrientationInterpolator::ReadValueChanged() {
    if (!m_fractionReceived && !keyValue.GetValue().empty())
        value_changed.GetValue() = keyValue.GetValue()[0];
    return &value_changed;
}

void SquadOrientationInterpolator::Evaluate() {
    const std::vector<Rotation4<float>>& values = keyValue.GetValue();
    const std::vector<float>& keys = key.GetValue();
    // Unpaired keys or values are ignored, and an empty pairing still sends a default rotation.
    const size_t n = std::min(values.size(), keys.size());
    if (n == 0) {
        value_changed.SetValueAndNotify(Rotation4<float>());
        return;
    }
    const KeySegment s = FindKeySegment(keys, n, set_fraction.GetValue());
    // On a key the stored rotation goes out as given, without a trip through quaternions.
    if (s.OnKey()) {
        value_changed.SetValueAndNotify(values[s.lo]);
        return;
    }
    const size_t lo = s.lo;
    const bool isClosed = closed.GetValue();
    const SquadQuat q0 = SquadFromRotation(values[lo]);
    const SquadQuat q1 = SquadFromRotation(values[lo + 1]);
    // A closed list repeats its first value last, so the neighbour before key 0 is key n-2.
    SquadQuat before = q0;
    if (lo > 0)
        before = SquadFromRotation(values[lo - 1]);
    else if (isClosed && n >= 2)
        before = SquadFromRotation(values[n - 2]);
    SquadQuat after = q1;
    if (lo + 2 < n - 1)
        after = SquadFromRotation(values[lo + 2]);
    else if (isClosed)
        after = SquadFromRotation(values[0]);

    const float t = s.t;
    // At the start of an open list before is q0 itself; its relative logarithm is zero, so q1
    // alone shapes s0.
    const SquadQuat s0 = SquadControl(q0, before, q1);
    const SquadQuat s1 = SquadControl(q1, q0, after);
    // The outer weight is 0 at t = 0 and t = 1, so the path passes through q0 and q1. It peaks at
    // 0.5 in the middle, where the control points pull most; t = 0.25 gives 0.375.
    SquadQuat r = SquadSlerp(SquadSlerp(q0, q1, t), SquadSlerp(s0, s1, t), 2 * t * (1 - t));
    // Brings the result back to unit length, as the acos below needs w within -1 to 1.
    const float length = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    if (length > 0)
        r = r * (1 / length);
    // When w reaches 1 or -1 the half-angle sine is zero and no axis can be recovered, so this
    // zero rotation about x is sent. Otherwise w = 0 with z = 1 gives angle pi and k = 1, a half
    // turn about z.
    Rotation4<float> out(1, 0, 0, 0);
    if (std::fabs(r.w) < 1) {
        const float angle = 2 * std::acos(r.w);
        const float k = 1 / std::sin(angle / 2);
        out = Rotation4<float>(r.x * k, r.y * k, r.z * k, angle);
    }
    value_changed.SetValueAndNotify(out);
}

} // namespace core
