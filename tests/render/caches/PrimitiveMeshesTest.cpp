/*
 * Builds boxes, cones, cylinders, spheres, circles, rectangles and arcs through the primitives
 * functions and checks the GeometryArrays they return, with no drawing involved. The layout test
 * fixes vertex, range and triangle counts, then passes each mesh to ExpectFacingTheirNormals,
 * which splits the ranges into polygons and compares PolygonNormal's winding with the vertex
 * normals. The ranges address positions directly, without an index list. The remaining tests cover
 * omitted parts, cone slope, arc ends and the circle's starting point. The tests share no state.
 */
#include "render/caches/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using core::GeometryArrays;
using core::MeshPrimitive;
using core::Vec3;
namespace primitives = core::primitives;

constexpr float kPi = 3.14159265f;

// Newell's normal of a polygon, unnormalised; robust to a corner repeated at a pole or apex.
Vec3<float> PolygonNormal(const std::vector<Vec3<float>>& corners) {
    Vec3<float> n;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec3<float>& a = corners[i];
        // The modulo closes the polygon, pairing the last corner with the first. Where both are
        // the same point, all three differences are zero and the edge adds nothing.
        const Vec3<float>& b = corners[(i + 1) % corners.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    // The length is twice the area: the square (0,0), (1,0), (1,1), (0,1) gives z = 2, positive
    // because it turns counter-clockwise seen from +z.
    return n;
}

// Every polygon the ranges draw turns counter-clockwise seen from the side its vertex normals face.
void ExpectFacingTheirNormals(const GeometryArrays& a, const char* name) {
    // Corners must come in outline order. The vertex normals are summed, not averaged, since only
    // the sign of the dot product matters.
    auto check = [&](std::initializer_list<uint32_t> ids) {
        std::vector<Vec3<float>> corners;
        Vec3<float> normal;
        for (uint32_t id : ids) {
            corners.push_back(a.positions[id]);
            normal += a.normals[id];
        }
        const Vec3<float> winding = PolygonNormal(corners);
        // A polygon collapsed to a line or point has no winding to judge, so it is passed over.
        if (winding.Length() > 1e-6f) {
            EXPECT_GT(winding.Dot(normal), 0) << name << " at vertex " << *ids.begin();
        }
    };
    for (const GeometryArrays::Range& r : a.ranges) {
        const uint32_t end = r.first + r.count;
        switch (r.primitive) {
        case MeshPrimitive::Quads:
            for (uint32_t i = r.first; i + 3 < end; i += 4)
                check({i, i + 1, i + 2, i + 3});
            break;
        // A strip stores its vertices in pairs, so the last two are swapped to walk round the
        // quad; in stored order the outline would cross itself. Stepping by 2 reuses each pair as
        // the next quad's start.
        case MeshPrimitive::QuadStrip:
            for (uint32_t i = r.first; i + 3 < end; i += 2)
                check({i, i + 1, i + 3, i + 2});
            break;
        case MeshPrimitive::TriangleFan:
            for (uint32_t i = r.first + 1; i + 1 < end; ++i)
                check({r.first, i, i + 1});
            break;
        default:
            break;
        }
    }
}

TEST(PrimitiveMeshes, LayoutsAtTheDefaultResolution) {
    struct Case {
        const char* name;
        GeometryArrays arrays;
        size_t vertices;
        size_t ranges;
        uint32_t triangles;
    } const cases[] = {
        {"box", primitives::Box({2, 2, 2}), 24, 1, 12},
        {"cone", primitives::Cone(1, 2, 10), 62, 2, 58},
        {"cylinder", primitives::Cylinder(1, 2, 10), 82, 3, 76},
        {"sphere", primitives::Sphere(1, 10), 420, 10, 400},
        {"circle", primitives::Circle2D(1, 20), 20, 2, 18},
        {"rectangle", primitives::Rectangle2D({2, 1}), 4, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.arrays.positions.size(), c.vertices) << c.name;
        EXPECT_EQ(c.arrays.normals.size(), c.vertices) << c.name;
        // An assertion, because the next check reads set 0.
        ASSERT_EQ(c.arrays.texCoordSets.size(), 1u) << c.name;
        EXPECT_EQ(c.arrays.texCoordSets[0].Count(), c.vertices) << c.name;
        EXPECT_EQ(c.arrays.ranges.size(), c.ranges) << c.name;
        EXPECT_EQ(c.arrays.triangleCount, c.triangles) << c.name;
        for (const GeometryArrays::Range& r : c.arrays.ranges)
            EXPECT_LE(r.first + r.count, c.vertices) << c.name;
        ExpectFacingTheirNormals(c.arrays, c.name);
        for (const Vec3<float>& n : c.arrays.normals)
            EXPECT_NEAR(n.Length(), 1, 1e-5) << c.name;
    }
    // A resolution of 4: eight segments round the cylinder.
    EXPECT_EQ(primitives::Cylinder(1, 1, 4).positions.size(), 34u);
}

// A cone or cylinder without some of its parts keeps the same vertices and draws only the ranges of
// the parts it has, in their fixed order.
TEST(PrimitiveMeshes, ConesAndCylindersDrawOnlyThePartsTheyHave) {
    constexpr int n = 10;
    // The side has 2n + 1 vertex pairs, the first column being repeated to close the seam: 42
    // vertices for n = 10. A cap has 20, so a cone has 62 and a cylinder 82. The cylinder's order
    // is top, side, bottom, starting at 0, 20 and 62.
    const uint32_t side = 4 * n + 2, cap = 2 * n;
    struct Case {
        const char* name;
        GeometryArrays arrays;
        size_t vertices;
        std::vector<uint32_t> firsts;
        uint32_t triangles;
    } const cases[] = {
        {"cone", primitives::Cone(1, 2, n), 62, {0, side}, 4 * n + 2 * n - 2},
        {"cone without side", primitives::Cone(1, 2, n, false, true), 62, {side}, 2 * n - 2},
        {"cone without bottom", primitives::Cone(1, 2, n, true, false), 62, {0}, 4 * n},
        {"cone without either", primitives::Cone(1, 2, n, false, false), 62, {}, 0},
        {"cylinder", primitives::Cylinder(1, 2, n), 82, {0, cap, cap + side}, 2 * (2 * n - 2) + 4 * n},
        {"cylinder without side", primitives::Cylinder(1, 2, n, false, true, true), 82, {0, cap + side},
         2 * (2 * n - 2)},
        {"cylinder without top", primitives::Cylinder(1, 2, n, true, false, true), 82, {cap, cap + side},
         4 * n + 2 * n - 2},
        {"cylinder with its top alone", primitives::Cylinder(1, 2, n, false, true, false), 82, {0}, 2 * n - 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.arrays.positions.size(), c.vertices) << c.name;
        ASSERT_EQ(c.arrays.ranges.size(), c.firsts.size()) << c.name;
        for (size_t i = 0; i < c.firsts.size(); ++i)
            EXPECT_EQ(c.arrays.ranges[i].first, c.firsts[i]) << c.name << " range " << i;
        EXPECT_EQ(c.arrays.triangleCount, c.triangles) << c.name;
    }
}

TEST(PrimitiveMeshes, ConeSideNormalsFollowTheSlope) {
    struct Case {
        float radius;
        float height;
    } const cases[] = {{1, 2}, {1, 1}, {3, 0.5f}, {0, 1}, {1, 0}};
    // The last two cases are the limits: with radius 0 the side is vertical, with height 0 it lies
    // flat.
    for (const Case& c : cases) {
        const GeometryArrays cone = primitives::Cone(c.radius, c.height, 8);
        // Along the side the surface runs from the rim to the apex; the normal is perpendicular to it.
        for (uint32_t i = 0; i + 1 < 4 * 8 + 2; i += 2) {
            const Vec3<float> along = cone.positions[i] - cone.positions[i + 1];
            EXPECT_NEAR(cone.normals[i].Dot(along), 0, 1e-5) << c.radius << " " << c.height;
            EXPECT_EQ(cone.normals[i], cone.normals[i + 1]);
        }
    }
    // The default cone (radius 1, height 2) leans its normals up by atan(1/2), not 45 degrees.
    const GeometryArrays cone = primitives::Cone(1, 2, 10);
    // From rim to apex the side goes 1 inwards and 2 up, so its normal goes 2 outwards and 1 up,
    // giving y = 1/sqrt(5), about 0.447; 45 degrees would give 0.707.
    EXPECT_NEAR(cone.normals[0].y, 1 / std::sqrt(5.0f), 1e-6);
}

TEST(PrimitiveMeshes, ArcPointsRunFromStartToEnd) {
    struct Case {
        float start;
        float end;
        int resolution;
        // Zero means the exact count is not checked. Otherwise resolution is the number of points
        // per quarter turn: 10 for kPi / 2, 40 for a full circle.
        int points;
        float sweep;
    } const cases[] = {
        {0, kPi / 2, 10, 10, kPi / 2},
        {1, 1, 10, 40, 2 * kPi},    // equal angles: a full circle
        {3, 1, 10, 0, 2 * kPi - 2}, // the sweep goes on round
        {0, 1e30f, 10, 0, 1e30f},   // bounded, never a huge buffer
    };
    for (const Case& c : cases) {
        // The tolerance grows with the sweep, as a float near 1e30 cannot hold an absolute 1e-5.
        EXPECT_NEAR(primitives::ArcSweep(c.start, c.end), c.sweep, 1e-5f * std::max(1.0f, c.sweep));
        const GeometryArrays arc = primitives::Arc2D(2, c.start, c.end, c.resolution);
        ASSERT_EQ(arc.ranges.size(), 1u);
        EXPECT_EQ(arc.ranges[0].primitive, MeshPrimitive::LineStrip);
        if (c.points != 0) {
            EXPECT_EQ(arc.positions.size(), static_cast<size_t>(c.points));
        }
        EXPECT_LE(arc.positions.size(), 65536u);
        EXPECT_NEAR(arc.positions.front().x, 2 * std::cos(c.start), 1e-5);
        // The last point lies at the end angle itself, so a full circle repeats its first point,
        // which a line strip needs to close. At 1e30 neighbouring floats are many turns apart, so
        // the end position is not compared.
        if (c.sweep < 100) {
            EXPECT_NEAR(arc.positions.back().x, 2 * std::cos(c.start + c.sweep), 1e-4);
            EXPECT_NEAR(arc.positions.back().y, 2 * std::sin(c.start + c.sweep), 1e-4);
        }
    }
}

TEST(PrimitiveMeshes, CircleStartsAtTheTopAndTurnsCounterClockwise) {
    const GeometryArrays circle = primitives::Circle2D(2, 4);
    ASSERT_EQ(circle.positions.size(), 4u);
    EXPECT_NEAR(circle.positions[0].y, 2, 1e-6);
    EXPECT_NEAR(circle.positions[1].x, -2, 1e-6);
    // Values are stored as s, t pairs, so entries 2 and 3 belong to vertex 1, the leftmost point.
    EXPECT_NEAR(circle.texCoordSets[0].values[2], 0, 1e-6); // left edge of the texture
    EXPECT_NEAR(circle.texCoordSets[0].values[3], 0.5f, 1e-6);
}

} // namespace
