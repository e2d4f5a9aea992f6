/*
 * Implements the quaternion steps of the chaser: the change between two rotations, a weighted part
 * of it, and the conversion of the accumulated result to axis and angle.
 */
#include "nodes/animation/OrientationChaser.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <cmath>

namespace core {

OrientationChaser::OrientationChaser(RootContext* rootContext) : ChaserNode(rootContext) {
    SetNodeType(NodeTypeOrientationChaser);
}

OrientationChaser::~OrientationChaser() {
    RemoveFromContext();
    DeleteOutputRoutes();
}

void OrientationChaser::BuildFieldTable(FieldTable<OrientationChaser>& table) {
    AddChaserEntries(table, "OrientationChaser", FieldCode::SFRotation);
}

Quaternion<float> OrientationChaser::Change(const Quaternion<float>& a, const Quaternion<float>& b) {
    // The conjugate of a unit quaternion is its inverse, so a * Change(a, b) gives b.
    return Quaternion<float>(-a.x, -a.y, -a.z, a.w) * b;
}

Quaternion<float> OrientationChaser::Weighted(const Quaternion<float>& change, float w) {
    return Slerp(Quaternion<float>(), change, w);
}

Rotation4<float> OrientationChaser::Output(const Quaternion<float>& base, const Quaternion<float>& product) {
    const Quaternion<float> q = base * product;
    // No turn leaves no axis to recover, and the division below would be by zero; any unit axis
    // serves.
    if (std::fabs(q.w) >= 1)
        return {1, 0, 0, 0};
    const float angle = 2 * std::acos(q.w);
    const float k = 1 / std::sin(angle / 2);
    return {q.x * k, q.y * k, q.z * k, angle};
}

} // namespace core
