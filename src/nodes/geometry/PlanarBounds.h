#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <vector>

namespace core {

// The box in the plane z = 0 of an arc of `radius` from `startAngle` to `endAngle`
// (equal or falling angles run on through a full turn), with the circle's centre when
// `withCentre`.
void ArcBounds(float radius, float startAngle, float endAngle, bool withCentre, Vec3<float>& size,
               Vec3<float>& center);

// The box in the plane z = 0 around every point; an empty list gives size and centre 0 0 0.
void PointListBounds(const std::vector<Vec2<float>>& points, Vec3<float>& size, Vec3<float>& center);

} // namespace core
