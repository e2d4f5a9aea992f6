/*
 * Turns geometry nodes parsed from X3D text into collision meshes and checks their sizes, point
 * positions and index order. Each geometry sits in a Shape, is found by its DEF name and is handed
 * to Build, which fills a point list and a flat list of indices, three to a triangle.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "physics/ode/CollisionMeshes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The triangle lists that stand for geometry nodes in collisions: closed, wound as listed, whatever the
// node's drawing flags say.
TEST(CollisionMeshTest, EachGeometryGivesItsClosedTriangleList) {
    struct Case {
        const char* geometry;
        size_t points;
        size_t triangles;
    };
    // A cone has a ring of 8 points and its apex: 8 side triangles and 6 for the base make 14. A
    // cylinder has two such rings: 16 side triangles and 6 for each cap make 28. Nine heights span
    // 4 cells of 2 triangles, while 8 heights for 9 points give nothing. The seventh TriangleSet
    // point stays in the list though no triangle uses it.
    const Case cases[] = {
        {"Cone { bottomRadius 1 height 2 }", 9, 14},
        {"Cone { bottom FALSE side FALSE }", 9, 14},
        {"Cylinder { }", 16, 28},
        {"Cylinder { top FALSE bottom FALSE solid FALSE }", 16, 28},
        {"ElevationGrid { xDimension 3 zDimension 3 height [ 0 0 0 0 1 0 0 0 0 ] }", 9, 8},
        {"ElevationGrid { xDimension 3 zDimension 3 height [ 0 0 0 0 1 0 0 0 ] }", 0, 0},
        // The default sweep: two rings of the closed square, its sides and both caps.
        {"Extrusion { }", 10, 8 + 3 + 3},
        {"Extrusion { endCap FALSE }", 10, 8 + 3},
        {"TriangleSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1, 1 1 0, 1 0 1, 9 9 9 ] } }", 7, 2},
        {"QuadSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } }", 4, 2},
        {"TriangleFanSet { fanCount [ 4 3 ] coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 5 5 5, 6 6 6, 7 7 8 ] } }",
         7, 3},
        {"IndexedTriangleStripSet { index [ 0 1 2 3 -1 1 2 3 ] coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } }",
         4, 3},
        // A node its validation refused (an index past the points) gives none.
        {"IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 -1 0 1 7 ] }",
         0, 0},
        {"Text { string \"no mesh\" }", 0, 0},
        {"IndexedFaceSet { }", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry);
        runtimetest::RuntimeTestEnv env(std::string("#X3D V3.0 utf8\nPROFILE Full\nShape { geometry DEF G ") +
                                        c.geometry + " }\n");
        core::NodeBase* node = env.Node("G");
        ASSERT_NE(node, nullptr);
        core::CollisionMesh mesh;
        // Build answers false exactly where no triangles are expected, so its result tells whether
        // there is a mesh to collide with.
        EXPECT_EQ(mesh.Build(*node), c.triangles > 0);
        EXPECT_EQ(mesh.points.size(), c.points);
        EXPECT_EQ(mesh.triangles.size(), 3 * c.triangles);
    }
}

TEST(CollisionMeshTest, PointsAndWindingFollowTheListedOrder) {
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Full\n"
                                    "Shape { geometry DEF Cone Cone { bottomRadius 1 height 2 } }\n"
                                    "Shape { geometry DEF Faces IndexedFaceSet { ccw FALSE "
                                    "coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 ] } }\n");
    core::CollisionMesh cone;
    ASSERT_TRUE(cone.Build(*env.Node("Cone")));
    // The ring starts half a step round: with 8 points 45 degrees apart, the first lies at sin
    // 22.5 and cos 22.5 degrees, on the base at half the height below the origin.
    runtimetest::ExpectNear(cone.points[0], {0.38268343f, -1, 0.9238795f}, 1e-6f);
    runtimetest::ExpectNear(cone.points[8], {0, 1, 0}, 1e-6f);
    EXPECT_EQ((std::vector<int32_t>(cone.triangles.begin(), cone.triangles.begin() + 3)), (std::vector<int32_t>{8, 0, 1}));
    // The side triangle runs its base edge from 0 to 1 and this one from 1 to 0, as neighbours on
    // a consistently wound closed surface must.
    EXPECT_EQ((std::vector<int32_t>(cone.triangles.end() - 3, cone.triangles.end())), (std::vector<int32_t>{7, 1, 0}));
    // A fan round each face's first point, not turned round by ccw FALSE.
    core::CollisionMesh faces;
    ASSERT_TRUE(faces.Build(*env.Node("Faces")));
    // The coordIndex has no closing -1, yet its last face counts: 4 corners give 2 triangles.
    EXPECT_EQ(faces.triangles, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
}

} // namespace
