/*
 * Drives the render backend directly, below the engine's scenes, to check its handles for buffers,
 * programs, targets and textures. A test creates resources, puts their handles in a draw command,
 * submits it and reads the result from the target or the window. Zero is the handle of a failed
 * creation, and as a draw target it means the window. Released handles live on until the engine
 * begins its next frame, so creation, submission, release and BeginFrame have to be seen in that
 * order.
 */
#include "render/opengl/gl/GLBackend.h"

#include "render/opengl/GLTestSupport.h"

namespace core {
namespace {

using BackendTest = kelvra_gl_test::EngineTest;

// The model view matrix is the identity and the program is left unset, so a caller that wants a
// shader fills it in afterwards.
RenderBackend::DrawCommand FullScreenTriangles(RenderBackend::Handle vertices, RenderBackend::Handle target) {
    RenderBackend::DrawCommand command;
    command.target = target;
    command.vertices = vertices;
    command.count = 6;
    command.modelView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return command;
}

// Two triangles of three vertices, three floats each, spanning -1 to 1. They cover the whole
// viewport only while the projection is the identity too.
const float kQuad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};

TEST_F(BackendTest, SubmitDrawsIntoATargetThroughAProgram) {
    RenderBackend& backend = *engine->GetBackend();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Without the depth test, earlier depth values cannot reject the quad.
    glDisable(GL_DEPTH_TEST);
    const RenderBackend::Handle vertices = backend.CreateBuffer(kQuad, sizeof kQuad);
    ASSERT_NE(0u, vertices);
    std::string messages;
    // GL uniforms start at zero, which would collapse the quad to nothing. The magenta pixels read
    // later therefore also show that the matrices reach the program.
    const RenderBackend::Handle program = backend.CreateProgram(
        {"#version 120\nattribute vec3 kel_Vertex; uniform mat4 kel_ModelViewMatrix; uniform mat4 "
         "kel_ProjectionMatrix;\nvoid main() { gl_Position = kel_ProjectionMatrix * kel_ModelViewMatrix * "
         "vec4(kel_Vertex, 1.0); }",
         "#version 120\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }"},
        messages);
    ASSERT_NE(0u, program) << messages;
    const RenderBackend::Handle target = backend.CreateTarget(5, 4, true);
    ASSERT_NE(0u, target);

    RenderBackend::DrawCommand command = FullScreenTriangles(vertices, target);
    command.program = program;
    backend.Submit({command});
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(backend.ReadTargetRgb(target, width, height, rgb));
    EXPECT_EQ(5, width);
    // A row of 5 RGB pixels is 15 bytes, not a multiple of 4, so exactly 60 bytes proves that rows
    // come back unpadded.
    ASSERT_EQ(5u * 4 * 3, rgb.size());
    EXPECT_EQ(255, rgb[0]);
    EXPECT_EQ(0, rgb[1]);
    // The last byte is the blue of the corner opposite the first pixel, so the quad reached both
    // ends of the target.
    EXPECT_EQ(255, rgb[rgb.size() - 1]);
    // The window's viewport is back after a submit into a target.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(kWidth, viewport[2]);

    // Without a program the fixed-function path draws the same buffer into the window.
    glColor3f(0.0f, 1.0f, 0.0f);
    backend.Submit({FullScreenTriangles(vertices, 0)});
    EXPECT_EQ((std::array<uint8_t, 3>{0, 255, 0}), WindowPixel(10, 10));
    // GL keeps an error until it is asked for, so this covers the earlier calls of the test as
    // well.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(BackendTest, BrokenProgramReturnsTheCompilerMessages) {
    std::string messages;
    EXPECT_EQ(0u, engine->GetBackend()->CreateProgram({"void main() { nonsense }", "void main() {}"}, messages));
    EXPECT_FALSE(messages.empty());
}

TEST_F(BackendTest, ReleasedNamesGoAtTheNextFrame) {
    RenderBackend& backend = *engine->GetBackend();
    const RenderBackend::Handle buffer = backend.CreateBuffer(kQuad, sizeof kQuad);
    const uint8_t texel[4] = {1, 2, 3, 4};
    RenderBackend::TextureImage image;
    image.width = 1;
    image.height = 1;
    image.texels = texel;
    const RenderBackend::Handle texture = backend.CreateTexture(image);
    const RenderBackend::Handle target = backend.CreateTarget(2, 2, false);
    backend.Release(RenderBackend::Resource::Buffer, buffer);
    backend.Release(RenderBackend::Resource::Texture, texture);
    backend.Release(RenderBackend::Resource::Target, target);
    // Release only marks the names: GL still knows them here, and BeginFrame is what deletes them.
    EXPECT_TRUE(glIsBuffer(buffer));
    EXPECT_TRUE(glIsTexture(texture));
    engine->BeginFrame();
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsTexture(texture));
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // The target is checked through the backend, which must refuse to read a released handle.
    EXPECT_FALSE(backend.ReadTargetRgb(target, width, height, rgb));
}

TEST_F(BackendTest, TextureShapesAndRefusedImages) {
    RenderBackend& backend = *engine->GetBackend();
    // Six faces of 2 x 2 RGB pixels lie in one block of 72 bytes.
    std::vector<uint8_t> texels(2 * 2 * 6 * 3, 9);
    RenderBackend::TextureImage cube;
    cube.shape = RenderBackend::TextureImage::Shape::Cube;
    cube.width = 2;
    cube.height = 2;
    cube.components = 3;
    cube.texels = texels.data();
    const RenderBackend::Handle handle = backend.CreateTexture(cube);
    ASSERT_NE(0u, handle);
    glBindTexture(GL_TEXTURE_CUBE_MAP, handle);
    uint8_t face[12] = {};
    // With GL's default alignment of 4, the two 6-byte rows would need 14 bytes and overrun the
    // 12-byte array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_RGB, GL_UNSIGNED_BYTE, face);
    EXPECT_EQ(9, face[11]);
    RenderBackend::TextureImage empty;
    // A default image has no size and no texels, and gets no handle.
    EXPECT_EQ(0u, backend.CreateTexture(empty));
    RenderBackend::TextureImage tooMany = cube;
    tooMany.components = 5;
    EXPECT_EQ(0u, backend.CreateTexture(tooMany));
}

} // namespace
} // namespace core
