#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec3.h"

namespace core {

// The polyline of a NURBS curve: `NurbsSegmentCount` segments (t > 0: t; t < 0: -t per control point;
// 0: two per control point; at most kMaxNurbsSegments), sampled evenly over the knots' range (0 to 1 at
// least). Weights the list lacks count as 1; knots that are not given, or too few, give the uniform
// clamped vector. A curve that cannot be evaluated (no points, an order below 2 or above the point
// count) has no points.
constexpr int64_t kMaxNurbsSegments = 65535;
int64_t NurbsSegmentCount(size_t controlPoints, int tessellation);
std::vector<Vec3<float>> EvaluateNurbsCurve(std::span<const Vec3<float>> controlPoints,
                                            std::span<const double> weights, std::span<const double> knots,
                                            int order, int tessellation);

} // namespace core
