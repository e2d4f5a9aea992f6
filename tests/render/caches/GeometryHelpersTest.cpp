#include "render/caches/GeometryHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using core::Vec2;
using core::Vec3;
namespace geometry = core::geometry;

TEST(GeometryHelpers, ComposedDefaultTexCoordsSpanTheBoxOnBothAxes) {
    const std::vector<Vec3<float>> points = {{-1, -0.5f, 0}, {1, 0.5f, 0.5f}, {0, 0, 0.25f}};
    const geometry::Box box = geometry::BoxOf(points);
    EXPECT_EQ(box.size, Vec3<float>(2, 1, 0.5f));
    const std::vector<Vec2<float>> t = geometry::DefaultComposedTexCoords(points, box, false);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], Vec2<float>(0, 0));
    EXPECT_EQ(t[1], Vec2<float>(1, 1));
    EXPECT_EQ(t[2], Vec2<float>(0.5f, 0.5f));
    for (const Vec2<float>& strict : geometry::DefaultComposedTexCoords(points, box, true))
        EXPECT_EQ(strict, Vec2<float>(0, 0));
}

TEST(GeometryHelpers, TexCoordAxesPreferTheLargestExtentsAndSurviveFlatBoxes) {
    struct Case {
        std::vector<Vec3<float>> points;
        Vec2<float> lastFaceSet;
    } const cases[] = {
        // z largest, then y: s along z, t along y scaled by 2/4.
        {{{0, 0, 0}, {1, 2, 4}}, {1, 0.5f}},
        // Ties prefer x over y.
        {{{0, 0, 0}, {1, 1, 0}}, {1, 1}},
        // A line along x: no t extent, t stays 0.
        {{{0, 0, 0}, {3, 0, 0}}, {1, 0}},
        // A single point: no extent at all, never a division by zero.
        {{{2, 2, 2}, {2, 2, 2}}, {0.5f, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<Vec2<float>> t =
            geometry::DefaultFaceSetTexCoords(c.points, geometry::BoxOf(c.points));
        EXPECT_EQ(t.back(), c.lastFaceSet) << c.points.back().x << " " << c.points.back().y;
        for (const Vec2<float>& v : t)
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
}

TEST(GeometryHelpers, ColourAndEntryCopiesStayInsideTheirLists) {
    const std::vector<float> rgb = {1, 0.5f, 0, 0, 0, 1, 7}; // a trailing partial colour is not a colour
    const core::VertexStream rgba = geometry::ColorsWithAlpha({rgb, 3}, 0.25f);
    EXPECT_EQ(rgba.components, 4);
    EXPECT_EQ(rgba.values, (std::vector<float>{1, 0.5f, 0, 0.75f, 0, 0, 1, 0.75f}));
    EXPECT_EQ(geometry::ColorsWithAlpha({rgb, 3}, 0).Count(), 2u);

    core::VertexStream out;
    geometry::AppendEntry({rgb, 3}, 2, out);
    geometry::AppendEntry({rgb, 3}, -1, out);
    EXPECT_EQ(out.values, std::vector<float>(6, 0.0f));
    EXPECT_EQ(geometry::PaddedStream({rgb, 3}, 3).values, (std::vector<float>{1, 0.5f, 0, 0, 0, 1, 0, 0, 0}));
}

} // namespace
