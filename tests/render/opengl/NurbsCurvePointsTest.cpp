#include "render/opengl/caches/NurbsCurvePoints.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::Vec3;
using P = Vec3<float>;

const std::vector<P> kFour = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};

TEST(NurbsCurvePoints, SegmentsFollowTheTessellation) {
    struct Case {
        size_t points;
        int tessellation;
        int64_t segments;
    } const cases[] = {{4, 0, 8},
                       {4, 20, 20},
                       {5, -3, 15},
                       {4, 2000000000, core::kMaxNurbsSegments},
                       {4, -2000000000, core::kMaxNurbsSegments}};
    for (const Case& c : cases)
        EXPECT_EQ(core::NurbsSegmentCount(c.points, c.tessellation), c.segments) << c.tessellation;
}

TEST(NurbsCurvePoints, ClampedCurveRunsFromFirstToLastControlPoint) {
    const std::vector<P> curve = core::EvaluateNurbsCurve(kFour, {}, {}, 4, 0);
    ASSERT_EQ(curve.size(), 9u);
    EXPECT_EQ(curve.front(), kFour.front());
    EXPECT_EQ(curve.back(), kFour.back());
    // A cubic Bezier at its middle: (P0 + 3 P1 + 3 P2 + P3) / 8.
    EXPECT_NEAR(curve[4].x, 2, 1e-6);
    EXPECT_NEAR(curve[4].y, 1.5f, 1e-6);

    // A heavier middle pair pulls the curve towards it; missing weights count as 1.
    const std::vector<double> weights = {1, 4};
    const std::vector<P> pulled = core::EvaluateNurbsCurve(kFour, weights, {}, 4, 0);
    EXPECT_LT(pulled[4].x, 2);
    EXPECT_GT(pulled[4].y, 1.5f);
}

TEST(NurbsCurvePoints, BadInputsEvaluateNothingOrFallBack) {
    const std::vector<double> shortKnots = {0, 0, 1};
    EXPECT_TRUE(core::EvaluateNurbsCurve({}, {}, {}, 3, 0).empty());
    EXPECT_TRUE(core::EvaluateNurbsCurve(kFour, {}, {}, 1, 0).empty());
    EXPECT_TRUE(core::EvaluateNurbsCurve(kFour, {}, {}, 5, 0).empty());
    const std::vector<P> fallback = core::EvaluateNurbsCurve(kFour, {}, shortKnots, 4, 0);
    ASSERT_EQ(fallback.size(), 9u);
    EXPECT_EQ(fallback.back(), kFour.back());
    // Every weight zero: the points fall to the origin rather than dividing by zero.
    const std::vector<double> zero(4, 0.0);
    for (const P& p : core::EvaluateNurbsCurve(kFour, zero, {}, 4, 4))
        EXPECT_EQ(p, P());
}

} // namespace
