#include "physics/picking/PickMeshSource.h"
#include "physics/picking/RayShapes.h"
#include "physics/picking/support/PickWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using core::Vec3;
using core::picking::PickMesh;
using core::picking::PickMeshSource;

// A source kept for a node may next be handed another of another kind (a new node where a freed one
// lay): what the first kind said about its normals does not carry over to the second.
TEST(PickMeshSourceTest, ASourceHandedAnotherKindOfNodeForgetsTheFirstOnesNormals) {
    picktest::PickWorld world("Shape { geometry DEF F IndexedFaceSet { ccw FALSE solid FALSE "
                              "coord Coordinate { point [ 0 0 0, 1 0 0, 0 0 1 ] } coordIndex [ 0 1 2 ] } }\n"
                              "Shape { geometry DEF G ElevationGrid { xDimension 3 zDimension 3 "
                              "height [ 0 1 0, 0 1 0, 0 1 0 ] creaseAngle 3 } }\n");
    PickMeshSource source;
    ASSERT_NE(source.Update(*world.env.Node("F")), nullptr);
    const PickMesh* grid = source.Update(*world.env.Node("G"));
    ASSERT_NE(grid, nullptr);
    Vec3<float> normal;
    grid->Intersect({0.5f, 5, 1.5f}, {0, -1, 0}, PickMesh::Sides::Both, -1,
                    [&](const core::picking::SurfaceHit& hit, uint32_t) {
                        normal = hit.normal;
                        return -1.0f;
                    });
    // Halfway between the edge's normal and the ridge's upright one, as the smoothed grid is drawn.
    const float half = std::sqrt(0.5f);
    runtimetest::ExpectNear(normal, {-0.5f * half, 0.5f + 0.5f * half, 0}, 1e-4f);
}

} // namespace
