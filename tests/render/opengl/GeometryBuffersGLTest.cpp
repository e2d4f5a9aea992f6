/*
 * Draws an indexed face set through a real OpenGL backend: UpdateGeometryCache turns the node's
 * fields into GL buffers, vertex bytes are read back, and a submitted draw command is checked by
 * window pixels. It then forces a rebuild and checks that the replaced vertex buffer is gone once
 * the next frame has begun.
 */
#include "render/opengl/GLTestSupport.h"

#include "nodes/geometry/Coordinate.h"
#include "nodes/geometry/GeometryNodeClasses.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "render/opengl/caches/GeometryRenderCaches.h"
#include "render/opengl/caches/MeshBuffers.h"
#include "support/NodeTestEnv.h"

namespace core {
namespace {

using GeometryBuffersGLTest = kelvra_gl_test::EngineTest;

TEST_F(GeometryBuffersGLTest, FaceSetBuffersHoldItsArraysAndDraw) {
    testsupport::NodeTestEnv env(testsupport::NodeClasses(&AddGeometryNodeClasses),
                                 testsupport::NodeTestEnv::Scene::FreeStanding);
    SPtr<IndexedFaceSet> faces = env.Make<IndexedFaceSet>("IndexedFaceSet");
    SPtr<Coordinate> coordinate = env.Make<Coordinate>("Coordinate");
    // The left half of the view as one quad.
    coordinate->point.GetValue() = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};
    faces->coord.SetNode(coordinate.Get());
    faces->coordIndex.GetValue() = {0, 1, 2, 3, -1};
    GeometryDrawState state;
    state.lighting = false;
    RenderBackend& backend = *engine->GetBackend();
    const MeshBuffers* buffers = UpdateGeometryCache(*faces, backend, state);
    ASSERT_TRUE(buffers);
    ASSERT_NE(buffers->Vertices(), 0u);
    ASSERT_NE(buffers->Indices(), 0u);
    const PackedGeometry& layout = buffers->Layout();
    EXPECT_EQ(layout.indexSize, 2);

    // The buffer holds the points as they were given.
    float position[3] = {};
    glBindBuffer(GL_ARRAY_BUFFER, buffers->Vertices());
    // Points are three floats, 12 bytes, so offset 24 reads the third point, (0, 1, 0).
    glGetBufferSubData(GL_ARRAY_BUFFER, 12 * 2, sizeof position, position);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(position[0], 0.0f);
    EXPECT_EQ(position[1], 1.0f);

    // With identity projection and model view, the points are clip coordinates: x from -1 to 0
    // covers the left half of the window.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With both tests off, neither depth nor winding can hide the quad.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.0f, 0.0f, 1.0f);
    RenderBackend::DrawCommand command;
    command.vertices = buffers->Vertices();
    command.indices = buffers->Indices();
    command.indexSize = layout.indexSize;
    command.count = layout.ranges.at(0).count;
    command.modelView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    backend.Submit({command});
    // A quarter of the width falls at x -0.5, inside the quad; three quarters falls at 0.5, where
    // the clear colour stays.
    EXPECT_EQ((std::array<uint8_t, 3>{0, 0, 255}), WindowPixel(kWidth / 4, kHeight / 2));
    EXPECT_EQ((std::array<uint8_t, 3>{0, 0, 0}), WindowPixel(kWidth * 3 / 4, kHeight / 2));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    // A rebuild hands the old names back; they are gone after the next frame starts.
    const RenderBackend::Handle old = buffers->Vertices();
    faces->GetRenderCache()->Mark(&GeometryRenderFlags::coordChanged);
    UpdateGeometryCache(*faces, backend, state);
    EXPECT_NE(buffers->Vertices(), old);
    engine->BeginFrame();
    EXPECT_FALSE(glIsBuffer(old));
    EXPECT_TRUE(glIsBuffer(buffers->Vertices()));
}

} // namespace
} // namespace core
