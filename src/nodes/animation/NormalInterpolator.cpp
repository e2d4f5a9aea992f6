/*
 * Blends normals so that the result keeps pointing along the sphere, picking the method by how far
 * apart the two normals are, and copies out the normals of one key on request.
 */
#include "nodes/animation/NormalInterpolator.h"

#include "core/math/Quaternion.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>
#include <cmath>

namespace core {

NormalInterpolator::NormalInterpolator(RootContext* rootContext) : GroupInterpolator(rootContext) {
    SetNodeType(NodeTypeNormalInterpolator);
}

NormalInterpolator::~NormalInterpolator() {
    DeleteRoutesBeforeFields();
}

void NormalInterpolator::BuildFieldTable(FieldTable<NormalInterpolator>& table) {
    AddInterpolatorEntries(table, "NormalInterpolator", FieldCode::MFVec3f, FieldCode::MFVec3f);
}

Vec3<float> NormalInterpolator::Blend(const Vec3<float>& a, const Vec3<float>& b, float t) {
    const Vec3<float> d = a - b;
    // For unit normals this is 2 - 2 * cos(angle), so it exceeds 2 beyond 90 degrees.
    const float w = d.Dot(d);
    if (w > 2) {
        // More than a right angle apart: a linear blend would pass near the origin, so turn a towards b.
        Vec3<float> axis = a.Cross(b);
        axis.Normalize();
        // Rounding can push the cosine just past 1 or -1, where acos has no result.
        const float theta = std::acos(std::clamp(Vec3<float>::CosAngle(a, b), -1.0f, 1.0f));
        // A quaternion holds half its angle: normals 120 degrees apart at t = 0.5 turn by 60, so
        // half is 30.
        const float half = t * theta / 2;
        const float s = std::sin(half);
        const Quaternion<float> turn(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
        Vec3<float> out = a;
        return turn.RotateVector(out);
    }
    if (w > 0.01f) {
        Vec3<float> out = a * (1 - t) + b * t;
        return out.Normalize();
    }
    return a;
}

std::vector<Vec3<float>> NormalInterpolator::GetKeyValueGroup(size_t i) const {
    const size_t g = GetGroupSize();
    const std::vector<Vec3<float>>& values = keyValue.GetValue();
    // With 6 values in groups of 3, i = 1 ends exactly at 6 and is copied; i = 2 would need 9 and
    // yields an empty list.
    if ((i + 1) * g > values.size())
        return {};
    return {values.begin() + static_cast<std::ptrdiff_t>(i * g),
            values.begin() + static_cast<std::ptrdiff_t>((i + 1) * g)};
}

} // namespace core
