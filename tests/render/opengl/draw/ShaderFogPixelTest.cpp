/*
 * Renders small VRML worlds off a test fixture and reads back the centre pixel, to check the fog,
 * light and normal matrix that a GLSL shader receives through its kel_ uniforms. A test supplies
 * only the body of the world; CentreOf puts the common header before it, renders 64 x 48 pixels
 * and returns red, green and blue from 0 to 255. The shaders write the value under test straight
 * into the colour, so a wrong uniform shows up as a wrong pixel.
 */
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
    // The header turns the headlight off so that only lights in the body shine, and sets a red fog
    // as the layer's own. A failed render is reported with its log through EXPECT, since ASSERT
    // cannot be used in a function that returns a value.
    std::array<int, 3> CentreOf(const std::string& body) {
        std::string log;
        const std::string world = "#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\nViewpoint { position 0 0 6 }\n"
                                  "Fog { color 1 0 0 visibilityRange 1000 }\n" + body;
        EXPECT_TRUE(pixels.Render(world, 64, 48, log)) << log;
        return pixels.At(32, 24);
    }

    // googletest builds a new fixture for each test while that test is current, so the name is
    // available to this initializer.
    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(ShaderFogPixelTest, AShaderSeesTheFogOfItsScope) {
    struct Case {
        const char* name;
        std::string body;
        std::array<bool, 3> lit; // which channels are full
    };
    const std::string localFog = "LocalFog { color 0 1 0 visibilityRange 1000 }\n";
    // The third case puts a scoped light, but no fog, in the inner group: the green fog must still
    // reach the shape from the group above. The fourth must fall back to the layer's red.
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

// A slope stretched four times along x: its normal turns toward the viewer, as the fixed pipeline lights
// it; the model-view's plain upper 3 x 3 would turn it away (about a quarter of the light instead of
// nearly all of it).
TEST_F(ShaderFogPixelTest, AShadersNormalMatrixLightsAStretchedSlopeAsTheFixedPipelineDoes) {
    // The face lies in the plane x + z = 0, so its normal is (1, 0, 1). Scaling x by 4 makes that
    // (1, 0, 4) / sqrt(17) after the inverse transpose, but (4, 0, 1) / sqrt(17) by the plain
    // matrix.
    const std::string slope = "geometry IndexedFaceSet { solid FALSE coord Coordinate { point [-1 -1 1, 1 -1 -1, "
                              "1 1 -1, -1 1 1] } coordIndex [0 1 2 3] } }";
    const std::string light = "DirectionalLight { direction 0 0 -1 }\n";
    const std::string fixed = "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 "
                              "ambientIntensity 0 } } " + slope;
    // The shader reads slot 0, which is the DirectionalLight only because the header switches the
    // headlight off.
    const std::string shaded = R"(Shape { appearance Appearance { shaders ComposedShader { language "GLSL" parts [
    ShaderPart { type "VERTEX" url "#version 120
uniform mat4 kel_ModelViewMatrix;
uniform mat4 kel_ProjectionMatrix;
uniform mat3 kel_NormalMatrix;
varying vec3 normal;
void main() { normal = kel_NormalMatrix * gl_Normal; gl_Position = kel_ProjectionMatrix * kel_ModelViewMatrix * gl_Vertex; }" }
    ShaderPart { type "FRAGMENT" url "#version 120
struct LightSource { vec4 ambient; vec4 diffuse; vec4 specular; vec4 position; vec3 spotDirection;
  float spotExponent; float spotCutoff; float spotCosCutoff; float constantAttenuation; float linearAttenuation;
  float quadraticAttenuation; };
uniform LightSource kel_LightSource[8];
varying vec3 normal;
void main() { float l = max(dot(normalize(normal), -normalize(kel_LightSource[0].spotDirection)), 0.0);
  gl_FragColor = vec4(l, l, l, 1.0); }" } ] } } )" + slope;
    const std::string stretched = "Transform { scale 4 1 1 children ";
    const std::array<int, 3> pipeline = CentreOf(light + stretched + fixed + " }");
    const std::array<int, 3> shader = CentreOf(light + stretched + shaded + " }");
    // cos of the stretched slope's normal to the view: 4 / sqrt(17).
    EXPECT_NEAR(pipeline[1], 247, 12);
    // Green is compared because the fog is red, and 0.970 x 255 gives the 247 above.
    EXPECT_NEAR(shader[1], pipeline[1], 12);
}

} // namespace

