#include "nodes/geometry/nurbs/NurbsOrientationInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

// Half the distance between the two curve points that give the direction.
constexpr float kSampleStep = 0.01f;

} // namespace

NurbsOrientationInterpolator::NurbsOrientationInterpolator(RootContext* rootContext)
    : NurbsCurveInterpolatorNode(rootContext) {
    SetNodeType(NodeTypeNurbsOrientationInterpolator);
}

NurbsOrientationInterpolator::~NurbsOrientationInterpolator() {
    DeleteOutputRoutes();
}

void NurbsOrientationInterpolator::BuildFieldTable(FieldTable<NurbsOrientationInterpolator>& table) {
    BuildCurveTable(table, "NurbsOrientationInterpolator", FieldCode::SFRotation);
}

// Both samples stay on the curve: at its ends the direction comes from one side only.
void NurbsOrientationInterpolator::Evaluate() {
    if (!PrepareCurve())
        return;
    const float t = ClampToDomain(set_fraction.GetValue());
    const Vec3<float> before = CurvePoint(ClampToDomain(t - kSampleStep));
    const Vec3<float> after = CurvePoint(ClampToDomain(t + kSampleStep));
    Rotation4<float> rotation;
    Rotation4<float>::FromVectors(rotation, Vec3<float>(0, 0, -1), after - before);
    value_changed.SetValueAndNotify(rotation);
}

} // namespace core
