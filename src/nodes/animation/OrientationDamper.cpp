/*
 * Carries out the damper's filter step and its arrival test on quaternions, converting to axis and
 * angle only for output.
 */
#include "nodes/animation/OrientationDamper.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <cmath>

namespace core {

OrientationDamper::OrientationDamper(RootContext* rootContext) : DamperNode(rootContext) {
    SetNodeType(NodeTypeOrientationDamper);
}

OrientationDamper::~OrientationDamper() {
    RemoveFromContext();
    DeleteOutputRoutes();
}

void OrientationDamper::BuildFieldTable(FieldTable<OrientationDamper>& table) {
    AddDamperEntries(table, "OrientationDamper", FieldCode::SFRotation);
}

Rotation4<float> OrientationDamper::FromStage(const Quaternion<float>& stage) {
    Rotation4<float> out;
    return stage.ToRotation(out);
}

void OrientationDamper::Approach(Stage& stage, const Stage& toward, float c) {
    // c is the share of the old distance that remains: 0 lands on toward, 1 leaves the stage
    // unmoved.
    stage = Slerp(toward, stage, c);
}

bool OrientationDamper::Within(const Stage& destination, const Stage& out, float tol) {
    Quaternion<float> difference(-destination.x, -destination.y, -destination.z, destination.w);
    difference *= out;
    // Rounding can take w beyond 1, where acos would give NaN and the node would never count as
    // arrived.
    const float angle = std::fabs(difference.w) >= 1 ? 0.0f : 2 * std::acos(difference.w);
    return angle < tol;
}

} // namespace core
