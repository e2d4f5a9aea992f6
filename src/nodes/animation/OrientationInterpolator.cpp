/*
 * Blends two axis-angle keys by way of quaternions, so that axis and angle change together as one
 * turn.
 */
#include "nodes/animation/OrientationInterpolator.h"

#include "core/math/Quaternion.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

OrientationInterpolator::OrientationInterpolator(RootContext* rootContext)
    : SingleValueInterpolator(rootContext) {
    SetNodeType(NodeTypeOrientationInterpolator);
}

OrientationInterpolator::~OrientationInterpolator() {
    DeleteRoutesBeforeFields();
}

void OrientationInterpolator::BuildFieldTable(FieldTable<OrientationInterpolator>& table) {
    AddInterpolatorEntries(table, "OrientationInterpolator", FieldCode::MFRotation, FieldCode::SFRotation);
}

namespace {

// A rotation about the zero axis stands for no rotation rather than for a degenerate quaternion.
Quaternion<float> OrientationQuaternion(const Rotation4<float>& r) {
    // The test is exact and ignores the angle, so (0, 0, 0, 1.5) counts as no rotation.
    if (r.x == 0 && r.y == 0 && r.z == 0)
        return {};
    return Quaternion<float>(r);
}

} // namespace

Rotation4<float> OrientationInterpolator::Blend(const Rotation4<float>& a, const Rotation4<float>& b,
                                                float t) {
    // Evaluate calls this only between two keys; on a key the stored rotation is sent as it
    // stands. Halfway from 0 to 90 degrees about z gives 45 degrees about z.
    Quaternion<float> blended = Slerp(OrientationQuaternion(a), OrientationQuaternion(b), t);
    Rotation4<float> out;
    return blended.ToRotation(out);
}

} // namespace core
