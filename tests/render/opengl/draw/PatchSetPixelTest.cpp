#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

// A program whose tessellation stages turn each patch of four vertices into the quad they span, drawn red.
const char* const kPatchProgram = R"(ComposedShader { language "GLSL" parts [
    ShaderPart { type "VERTEX" url "#version 400 compatibility
void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }" }
    ShaderPart { type "TESS_CONTROL" url "#version 400 compatibility
layout(vertices = 4) out;
void main() {
  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
  gl_TessLevelOuter[0] = 1.0; gl_TessLevelOuter[1] = 1.0; gl_TessLevelOuter[2] = 1.0; gl_TessLevelOuter[3] = 1.0;
  gl_TessLevelInner[0] = 1.0; gl_TessLevelInner[1] = 1.0;
}" }
    ShaderPart { type "TESS_EVALUATION" url "#version 400 compatibility
layout(quads) in;
void main() {
  vec4 a = mix(gl_in[0].gl_Position, gl_in[1].gl_Position, gl_TessCoord.x);
  vec4 b = mix(gl_in[3].gl_Position, gl_in[2].gl_Position, gl_TessCoord.x);
  gl_Position = mix(a, b, gl_TessCoord.y);
}" }
    ShaderPart { type "FRAGMENT" url "#version 400 compatibility
void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }" } ] })";

class PatchSetPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(PatchSetPixelTest, PatchesReachTheTessellationStages) {
    const std::string quad = "coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] }";
    struct Case {
        const char* name;
        std::string geometry;
    };
    const Case cases[] = {
        {"PatchSet", "PatchSet { solid FALSE patchVertices 4 " + quad + " }" },
        {"IndexedPatchSet", "IndexedPatchSet { solid FALSE patchVertices 4 index [0 1 2 3] " + quad + " }"},
    };
    for (const Case& c : cases) {
        std::string log;
        const std::string world = "#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\nViewpoint { position 0 0 3 }\n"
                                  "Shape { appearance Appearance { shaders " + std::string(kPatchProgram) +
                                  " } geometry " + c.geometry + " }\n";
        ASSERT_TRUE(pixels.Render(world, 64, 48, log)) << log;
        const std::array<int, 3> centre = pixels.At(32, 24);
        EXPECT_GT(centre[0], 200) << c.name << log;
        EXPECT_LT(centre[1], 40) << c.name;
    }
}

} // namespace
