/*
 * Checks the mesh built by sweeping a 2D cross-section along a spine: cap and side counts,
 * winding, normals, texture coordinates, ring placement and crease smoothing. Build supplies a
 * triangulator and returns the finished mesh, whose arrays the tests then read by fixed position.
 * Range 0 holds cap triangles and range 1 side quads, so the first side vertex comes right after
 * the cap vertices. ExpectWoundLikeTheirNormals compares stored normals with winding recomputed
 * from positions, which catches a flip of one without the other.
 */
#include "render/caches/ExtrusionMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/opengl/gl/GLUPolygonTriangulator.h"

namespace {

using core::ExtrusionInput;
using core::ExtrusionMesh;
using core::GeometryArrays;
using core::Vec2;
using core::Vec3;
using P = Vec3<float>;

// The first point is repeated at the end to close the section, so five points give four side
// quads.
const std::vector<Vec2<float>> kSquare = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
const std::vector<P> kUp = {{0, 0, 0}, {0, 1, 0}};

// Sums over the polygon's edges, wrapping from the last corner to the first. The result points to
// the side from which the corners run counter-clockwise, with twice the area as its length:
// (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
P Newell(const std::vector<P>& corners) {
    P n;
    for (size_t i = 0; i < corners.size(); ++i) {
        const P& a = corners[i];
        const P& b = corners[(i + 1) % corners.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Every cap triangle and side quad winds counter-clockwise seen from where its normals point.
void ExpectWoundLikeTheirNormals(const GeometryArrays& a, const char* name) {
    ASSERT_EQ(a.ranges.size(), 2u) << name;
    for (int part = 0; part < 2; ++part) {
        const uint32_t step = part == 0 ? 3 : 4;
        const GeometryArrays::Range& r = a.ranges[part];
        for (uint32_t i = r.first; i + step <= r.first + r.count; i += step) {
            std::vector<P> corners;
            P normal;
            for (uint32_t k = 0; k < step; ++k) {
                corners.push_back(a.positions[i + k]);
                // Corners of a smoothed quad can have different normals, so their sum stands for
                // the whole primitive; only its sign against the winding matters.
                normal += a.normals[i + k];
            }
            const P w = Newell(corners);
            // A primitive without area has no winding to compare, as with the sides of a spine
            // whose points coincide.
            if (w.Length() > 1e-6f) {
                EXPECT_GT(w.Dot(normal), 0) << name << " vertex " << i;
            }
        }
    }
}

ExtrusionMesh Build(const ExtrusionInput& in) {
    core::GLUPolygonTriangulator glu;
    ExtrusionMesh mesh;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a mesh.
    EXPECT_TRUE(mesh.Build(in, glu));
    return mesh;
}

TEST(ExtrusionMesh, DefaultExtrusionIsAClosedBox) {
    ExtrusionInput in;
    in.spine = kUp;
    in.crossSection = kSquare;
    const ExtrusionMesh mesh = Build(in);
    const GeometryArrays& a = mesh.Arrays();
    EXPECT_TRUE(mesh.CrossSectionClockwise());
    EXPECT_EQ(a.ranges[0].count, 12u); // two triangles per cap
    EXPECT_EQ(a.ranges[1].count, 16u); // four side quads
    EXPECT_EQ(a.triangleCount, 12u);
    // With six vertices per cap, 0 starts the begin cap, 6 the end cap and 12 the side quad at x =
    // 1.
    EXPECT_EQ(a.normals[0], P(0, -1, 0));
    EXPECT_EQ(a.normals[6], P(0, 1, 0));
    EXPECT_EQ(a.normals[12], P(1, 0, 0));
    ExpectWoundLikeTheirNormals(a, "default");
    // Side texture coordinates run across the section and up the spine.
    const std::vector<float>& t = a.texCoordSets[0].values;
    // Vertex 12 sits at section point 1 of 4 on the upper ring: s = 1/4, t = 1.
    EXPECT_FLOAT_EQ(t[12 * 2], 0.25f);
    EXPECT_FLOAT_EQ(t[12 * 2 + 1], 1.0f);

    in.ccw = false;
    const ExtrusionMesh inside = Build(in);
    EXPECT_EQ(inside.Arrays().normals[0], P(0, 1, 0));
    EXPECT_EQ(inside.Arrays().normals[12], P(-1, 0, 0));

    // The square given the other way round turns the sides inward, and the caps follow them.
    const std::vector<Vec2<float>> reversed(kSquare.rbegin(), kSquare.rend());
    in.ccw = true;
    in.crossSection = reversed;
    const ExtrusionMesh flipped = Build(in);
    EXPECT_FALSE(flipped.CrossSectionClockwise());
    EXPECT_NEAR(flipped.Arrays().normals[0].y, 1, 1e-6);
    EXPECT_NEAR(flipped.Arrays().normals[12].z, -1, 1e-6); // the quad at z = 1, facing in
    ExpectWoundLikeTheirNormals(flipped.Arrays(), "reversed");
}

TEST(ExtrusionMesh, RingsStandAcrossABentSpine) {
    // A quarter circle in the x-y plane; each ring lies across the spine's direction.
    std::vector<P> arc;
    for (int k = 0; k <= 8; ++k) {
        const float a = k * 3.14159265f / 16;
        arc.push_back({std::cos(a) * 4, std::sin(a) * 4, 0});
    }
    const std::vector<Vec2<float>> scale = {{0.5f, 0.5f}};
    ExtrusionInput in;
    in.spine = arc;
    in.crossSection = kSquare;
    in.scale = scale;
    EXPECT_FALSE(ExtrusionMesh::IsSpineCollinear(arc));
    const ExtrusionMesh mesh = Build(in);
    // The end rings are left out, since the tangent here is taken from a neighbour on both sides.
    for (size_t i = 1; i + 1 < arc.size(); ++i) {
        const P tangent = arc[i + 1] - arc[i - 1];
        for (const P& p : mesh.Rings()[i]) {
            EXPECT_NEAR((p - arc[i]).Dot(tangent), 0, 1e-4) << i;
            // The square's corners lie sqrt(2) from its centre; the single scale entry of 0.5
            // brings that to sqrt(0.5) on the rings checked.
            EXPECT_NEAR((p - arc[i]).Length(), std::sqrt(0.5f), 1e-4) << i;
        }
    }
    ExpectWoundLikeTheirNormals(mesh.Arrays(), "bent");
}

TEST(ExtrusionMesh, StraightSpinesInAnyDirectionKeepTheirCapsOutward) {
    const std::vector<P> down = {{0, 0, 0}, {0, -2, 0}};
    const std::vector<P> slanted = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    // Coincident points count as collinear too, and the mesh must still build.
    const std::vector<P> still = {{1, 1, 1}, {1, 1, 1}};
    const std::vector<core::Rotation4<float>> turn = {{0, 1, 0, 0.5f}};
    struct Case {
        const char* name;
        std::span<const P> spine;
        std::span<const core::Rotation4<float>> orientation;
    } const cases[] = {
        {"down", down, {}}, {"slanted", slanted, {}}, {"still", still, {}}, {"turned", kUp, turn}};
    for (const Case& c : cases) {
        ExtrusionInput in;
        in.spine = c.spine;
        in.crossSection = kSquare;
        in.orientation = c.orientation;
        EXPECT_TRUE(ExtrusionMesh::IsSpineCollinear(c.spine)) << c.name;
        const ExtrusionMesh mesh = Build(in);
        ExpectWoundLikeTheirNormals(mesh.Arrays(), c.name);
        // The begin cap faces away from the spine's direction.
        const P direction = c.spine.back() - c.spine.front();
        // Coincident spine points give no direction to compare the cap with.
        if (direction.Length() > 0) {
            EXPECT_LT(mesh.Arrays().normals[0].Dot(direction), 0) << c.name;
        }
    }
}

TEST(ExtrusionMesh, CreaseAngleSmoothsTheCornersOfARoundSection) {
    std::vector<Vec2<float>> circle;
    for (int k = 0; k <= 16; ++k) {
        // The negative angle runs the circle the same way round as kSquare, so the sides face
        // outward.
        const float a = -k * 2 * 3.14159265f / 16;
        circle.push_back({std::cos(a), std::sin(a)});
    }
    // In floats the sine of a full turn is not exactly 0, so the first point is copied to make the
    // ends equal.
    circle.back() = circle.front();
    ExtrusionInput in;
    in.spine = kUp;
    in.crossSection = circle;
    in.beginCap = in.endCap = false;
    // Neighbouring sides turn by 2 pi / 16, about 0.39 rad, which is below this crease angle and
    // so gets smoothed.
    in.creaseAngle = 0.5f;
    const ExtrusionMesh smooth = Build(in);
    const GeometryArrays& a = smooth.Arrays();
    // Without cap vertices the side quads start at 0, which the 4 * j indexing below relies on.
    ASSERT_EQ(a.ranges[0].count, 0u);
    // Quad j's corner at section point j + 1 meets quad j + 1's corner at the same point.
    for (uint32_t j = 0; j + 1 < 16; ++j) {
        const P& left = a.normals[4 * j];            // B[j + 1] of quad j
        const P& right = a.normals[4 * (j + 1) + 1]; // B[j + 1] of quad j + 1
        EXPECT_NEAR((left - right).Length(), 0, 1e-5) << j;
        EXPECT_NEAR(left.y, 0, 1e-6) << j;
    }
    // Across the seam too, since the section is closed.
    EXPECT_NEAR((a.normals[4 * 15] - a.normals[1]).Length(), 0, 1e-5);
    in.creaseAngle = 0;
    const ExtrusionMesh faceted = Build(in);
    // Vertices 0 and 5 are the corners of quads 0 and 1 at section point 1, now with separate face
    // normals.
    EXPECT_GT((faceted.Arrays().normals[0] - faceted.Arrays().normals[5]).Length(), 0.1f);
}

TEST(ExtrusionMesh, TooFewPointsDrawNothingAndTwoPointSectionsHaveNoCaps) {
    const std::vector<P> one = {{0, 0, 0}};
    const std::vector<Vec2<float>> line = {{-1, 0}, {1, 0}};
    ExtrusionInput in;
    in.spine = one;
    in.crossSection = kSquare;
    // Build still reports success for a single spine point; the result is just empty.
    EXPECT_TRUE(Build(in).Arrays().DrawsNothing());
    in.spine = kUp;
    in.crossSection = line;
    const ExtrusionMesh wall = Build(in);
    ASSERT_EQ(wall.Arrays().ranges.size(), 2u);
    // The cap range stays in place with a count of 0, so the sides remain at index 1.
    EXPECT_EQ(wall.Arrays().ranges[0].count, 0u);
    EXPECT_EQ(wall.Arrays().ranges[1].count, 4u);
}

} // namespace
