/*
 * Turns a NURBS curve into points in three steps: the order is checked against the point count, a
 * knot vector is settled, then each sample is a weighted average of the control points.
 * NurbsSegmentCount fixes how many samples that takes, so a result that isn't empty holds one
 * point more than its segments.
 */
#include "render/opengl/caches/NurbsCurvePoints.h"

#include <algorithm>
#include <string>

#include "nodes/geometry/nurbs/NurbsBasis.h"
#include "nodes/geometry/nurbs/NurbsKnots.h"

namespace core {

int64_t NurbsSegmentCount(size_t controlPoints, int tessellation) {
    const int64_t count = static_cast<int64_t>(controlPoints);
    // With 4 control points, a tessellation of 10 gives 10 segments, -3 gives 12 and 0 gives 8.
    // Widening before the minus sign keeps the lowest int from overflowing when negated.
    int64_t segments =
        tessellation > 0 ? tessellation : (tessellation < 0 ? -int64_t(tessellation) * count : 2 * count);
    return std::clamp<int64_t>(segments, 1, kMaxNurbsSegments);
}

std::vector<Vec3<float>> EvaluateNurbsCurve(std::span<const Vec3<float>> controlPoints,
                                            std::span<const double> weights, std::span<const double> knots,
                                            int order, int tessellation) {
    std::vector<Vec3<float>> points;
    const int64_t n = static_cast<int64_t>(controlPoints.size());
    if (!NurbsKnots::OrderFitsPoints(n, order))
        return points;
    NurbsKnots selector;
    std::string problem;
    std::vector<double> given(knots.begin(), knots.end());
    const std::vector<double>* t = selector.Select(n, order, given, "knot", problem);
    if (!t && !given.empty()) {
        // Too few knots: the uniform vector serves instead.
        given.clear();
        t = selector.Select(n, order, given, "knot", problem);
    }
    if (!t)
        return points;
    const int degree = order - 1;
    const int64_t segments = NurbsSegmentCount(controlPoints.size(), tessellation);
    // Only the first n + order knots count, so extra ones at the end don't stretch the range.
    const auto [lowest, highest] = std::minmax_element(t->begin(), t->begin() + (n + order));
    const double lo = std::min(0.0, *lowest), hi = std::max(1.0, *highest);
    std::vector<double> basis;
    points.reserve(static_cast<size_t>(segments + 1));
    for (int64_t j = 0; j <= segments; ++j) {
        // At j == segments the quotient is exactly 1, so the last sample lands on the range's end.
        // Over 0 to 4 with 8 segments, j = 2 gives u = 1.
        const double u =
            static_cast<double>(static_cast<float>(j) / static_cast<float>(segments)) * (hi - lo) + lo;
        NurbsBasis::Compute(static_cast<int>(n), degree, *t, u, true, basis);
        double sum = 0, x = 0, y = 0, z = 0;
        for (int64_t i = 0; i < n; ++i) {
            const double w = static_cast<size_t>(i) < weights.size() ? weights[i] : 1.0;
            const double b = basis[static_cast<size_t>(i)] * w;
            sum += b;
            x += b * controlPoints[i].x;
            y += b * controlPoints[i].y;
            z += b * controlPoints[i].z;
        }
        // Weights that cancel out would divide by zero; a default point keeps the sample count
        // intact.
        points.push_back(sum == 0 ? Vec3<float>()
                                  : Vec3<float>(static_cast<float>(x / sum), static_cast<float>(y / sum),
                                                static_cast<float>(z / sum)));
    }
    return points;
}

} // namespace core
