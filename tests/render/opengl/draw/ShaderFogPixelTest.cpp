#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

// A box whose program paints it in the colour of the fog the shader is handed.
const char* const kFogColourBox = R"(Shape {
  appearance Appearance { shaders ComposedShader { language "GLSL" parts [
    ShaderPart { type "VERTEX" url "#version 120
void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }" }
    ShaderPart { type "FRAGMENT" url "#version 120
struct FogValues { vec4 color; float density; float start; float end; float scale; };
uniform FogValues kel_Fog;
void main() { gl_FragColor = vec4(kel_Fog.color.rgb, 1.0); }" } ] } }
  geometry Box { size 2 2 2 } }
)";

class ShaderFogPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    std::array<int, 3> CentreOf(const std::string& body) {
        std::string log;
        const std::string world = "#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\nViewpoint { position 0 0 6 }\n"
                                  "Fog { color 1 0 0 visibilityRange 1000 }\n" + body;
        EXPECT_TRUE(pixels.Render(world, 64, 48, log)) << log;
        return pixels.At(32, 24);
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(ShaderFogPixelTest, AShaderSeesTheFogOfItsScope) {
    struct Case {
        const char* name;
        std::string body;
        std::array<bool, 3> lit; // which channels are full
    };
    const std::string localFog = "LocalFog { color 0 1 0 visibilityRange 1000 }\n";
    const Case cases[] = {
        {"the layer's fog outside any scope", kFogColourBox, {true, false, false}},
        {"a LocalFog beside the shape", "Group { children [ " + localFog + kFogColourBox + " ] }", {false, true, false}},
        {"a LocalFog of the scope above", "Group { children [ " + localFog + "Group { children [ "
             "PointLight { global FALSE } " + kFogColourBox + " ] } ] }", {false, true, false}},
        {"a disabled LocalFog", "Group { children [ LocalFog { enabled FALSE color 0 1 0 } " +
             std::string(kFogColourBox) + " ] }", {true, false, false}},
    };
    for (const Case& c : cases) {
        const std::array<int, 3> centre = CentreOf(c.body);
        for (int channel = 0; channel < 3; ++channel) {
            if (c.lit[static_cast<size_t>(channel)])
                EXPECT_GT(centre[static_cast<size_t>(channel)], 200) << c.name << " channel " << channel;
            else
                EXPECT_LT(centre[static_cast<size_t>(channel)], 40) << c.name << " channel " << channel;
        }
    }
}

} // namespace
