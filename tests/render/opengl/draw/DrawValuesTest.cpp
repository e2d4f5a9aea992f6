/*
 * Checks the numbers worked out for lights, fog, materials, lines and texture matrices before they
 * reach GL, so no test here opens a window or draws. Most tests build nodes through DrawNodes,
 * write their fields directly and pass them to a conversion function; the spot cone, material and
 * line tests pass plain values. Tables of cases pair inputs with expected results, and the failure
 * messages name the input. Lights and fog are checked in both a fixed-function and a shader form,
 * since the two carry some values differently.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/abstract/FogInterface.h"
#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/Fog.h"
#include "nodes/appearance/PointLight.h"
#include "nodes/appearance/SpotLight.h"
#include "nodes/appearance/TextureTransform.h"
#include "nodes/appearance/TextureTransform3D.h"
#include "nodes/appearance/TextureTransformMatrix3D.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/LightValues.h"
#include "render/opengl/draw/MaterialValues.h"
#include "render/opengl/draw/TextureMatrix.h"

namespace core {
namespace {

using kelvra_draw_test::DrawNodes;

TEST(SpotConeTest, CutOffAndExponentFollowBeamAndCutOff) {
    struct Case {
        float beam, cut, degrees, exponent;
    };
    // The exponent is chosen so that the light falls to half at the angle midway between beam and
    // cut-off: cos(midway)^exponent = 0.5. For 0.5 and 0.785398 the midway angle is about 0.643,
    // its cosine about 0.800 and the exponent about 3.11.
    const float halfway = std::cos((0.5f + 0.785398f) * 0.5f);
    // Cut-offs are held to 1.57 rad, which is 89.954 degrees. In the last case the cut-off of 3.0
    // is limited before the midway angle is taken, so the exponent comes from (0.2 + 1.57) / 2 =
    // 0.885 and not from 1.6, whose cosine is negative and has no logarithm.
    const Case cases[] = {
        {0.5f, 0.785398f, 45.0f, -std::log(2.0f) / std::log(halfway)},
        {0.785398f, 0.785398f, 45.0f, 0.0f}, // beam not narrower: uniform cone
        {1.570796f, 0.785398f, 45.0f, 0.0f},
        {1.570796f, 1.570796f, 89.954f, 0.0f}, // 1.57 rad, not a right angle
        {0.2f, 3.0f, 89.954f, -std::log(2.0f) / std::log(std::cos((0.2f + 1.57f) * 0.5f))},
    };
    for (const Case& c : cases) {
        float degrees = 0, exponent = 0, cosine = 0;
        SpotCone(c.beam, c.cut, degrees, exponent, cosine);
        EXPECT_NEAR(c.degrees, degrees, 1e-3f) << c.beam << " " << c.cut;
        EXPECT_NEAR(c.exponent, exponent, 1e-4f) << c.beam << " " << c.cut;
        // The cosine follows the same limit, so it stays just above zero for wide cones.
        EXPECT_NEAR(std::cos(std::fmin(c.cut, 1.57f)), cosine, 1e-6f);
    }
    float degrees = 0, exponent = 0, cosine = 0;
    SpotCone(0.5f, 0.785398f, degrees, exponent, cosine);
    EXPECT_GT(exponent, 0.0f);
}

// The same LightParameters object is filled again by each call, so each group of checks must
// follow its own conversion.
TEST(LightValuesTest, FixedFunctionAndShaderFormsOfEachLight) {
    DrawNodes nodes;
    auto directional = nodes.MakeNode<DirectionalLight>("DirectionalLight");
    directional->direction.GetValue() = Vec3<float>(0, -1, 0);
    directional->GetColorField().GetValue() = Color3<float>(1, 0.5f, 0);
    directional->GetIntensityField().GetValue() = 0.5f;
    directional->GetAmbientIntensityField().GetValue() = 0.2f;
    LightParameters p;
    ASSERT_TRUE(FixedFunctionLightParameters(*directional, p));
    // A w of 0 marks a direction, and GL wants the vector towards the light, so (0, -1, 0) comes
    // out negated.
    EXPECT_EQ((std::array<float, 4>{0, 1, 0, 0}), p.position);
    // Colour times intensity: (1, 0.5, 0) * 0.5. The ambient term uses the ambient intensity
    // alone, so green is 0.5 * 0.2 = 0.1; with the light's intensity as well it would be 0.05.
    EXPECT_EQ((std::array<float, 4>{0.5f, 0.25f, 0, 1}), p.diffuse);
    EXPECT_EQ(p.diffuse, p.specular);
    EXPECT_NEAR(0.1f, p.ambient[1], 1e-6f);
    // 180 is the value by which GL knows a light without a cone.
    EXPECT_EQ(180.0f, p.spotCutoff);

    // Rotated a quarter turn about z, the direction (0, -1, 0) points along +x in eye space.
    Matrix4<float> view = Matrix4<float>::Identity();
    view.AppendRotation(0, 0, 1, 1.5707963f);
    view.AppendTranslation(0, 0, -5);
    ASSERT_TRUE(ShaderLightParameters(*directional, view, p));
    // In the shader form the position of a directional light is a fixed (0, 0, 1, 0), and the real
    // direction travels in spotDirection. The view's translation must not affect it.
    EXPECT_EQ((std::array<float, 4>{0, 0, 1, 0}), p.position);
    EXPECT_NEAR(1.0f, p.spotDirection.x, 1e-6f);
    EXPECT_NEAR(0.0f, p.spotDirection.y, 1e-6f);

    auto point = nodes.MakeNode<PointLight>("PointLight");
    point->location.GetValue() = Vec3<float>(1, 0, 0);
    point->attenuation.GetValue() = Vec3<float>(0, 0, 0);
    ASSERT_TRUE(ShaderLightParameters(*point, view, p));
    // The view turns (1, 0, 0) to (0, 1, 0) and then moves it by -5 in z, giving (0, 1, -5) with w
    // = 1 for a point.
    EXPECT_NEAR(0.0f, p.position[0], 1e-6f);
    EXPECT_NEAR(1.0f, p.position[1], 1e-6f);
    EXPECT_NEAR(-5.0f, p.position[2], 1e-6f);
    EXPECT_EQ(1.0f, p.position[3]);
    // No attenuation at all stands for none.
    EXPECT_EQ(1.0f, p.constantAttenuation);
    EXPECT_EQ(0.0f, p.linearAttenuation);
    // The cosine of 180 degrees, so that no direction falls outside the cone.
    EXPECT_EQ(-1.0f, p.spotCosCutoff);

    auto spot = nodes.MakeNode<SpotLight>("SpotLight");
    spot->attenuation.GetValue() = Vec3<float>(0.5f, 0.25f, 0.125f);
    ASSERT_TRUE(FixedFunctionLightParameters(*spot, p));
    EXPECT_NEAR(45.0f, p.spotCutoff, 1e-3f);
    EXPECT_EQ(0.0f, p.spotExponent); // default beam 1.5708 is wider than the cut-off
    EXPECT_EQ(0.25f, p.linearAttenuation);
    // The fixed-function form takes no view matrix: position and direction stay in the light's own
    // coordinates, here the node's defaults.
    EXPECT_EQ((std::array<float, 4>{0, 0, 0, 1}), p.position);
    EXPECT_EQ(-1.0f, p.spotDirection.z);

    // A node that is not a light is refused through the return value.
    EXPECT_FALSE(FixedFunctionLightParameters(*nodes.MakeNode<NodeBase>("Material"), p));
}

TEST(FogValuesTest, EachFogTypeBecomesGLFogAndShaderValues) {
    DrawNodes nodes;
    struct Case {
        const char* type;
        float range;
        bool enabled;
        FogParameters::Mode mode;
        float start, end, density;
        ShaderFogValues shader;
    };
    // LINEAR runs from the start distance of 3 to the range. EXPONENTIAL is drawn as linear fog
    // from 0 to 0.8 of the range, so 100 gives 80. The two OGL types take 1 / range as density, 1
    // / 50 = 0.02, and leave start and end at 0 although a start distance is set.
    const Case cases[] = {
        {"LINEAR", 40, true, FogParameters::Linear, 3, 40, 0, {{}, 0, 3, 40, 1}},
        {"EXPONENTIAL", 100, true, FogParameters::Linear, 0, 80, 0, {{}, 0, 0, 80, 1}},
        {"OGLEXP", 50, true, FogParameters::Exp, 0, 0, 0.02f, {{}, 0.02f, 0, 0, 1}},
        {"OGLEXP2", 50, true, FogParameters::Exp2, 0, 0, 0.02f, {{}, 0.02f, 0, 0, 1}},
        // A range of 0 switches nothing on and never divides by it.
        {"OGLEXP", 0, false, FogParameters::Exp, 0, 0, 0, {{}, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        auto fog = nodes.MakeNode<Fog>("Fog");
        fog->GetFogTypeField().GetValue() = c.type;
        // Has to follow the write of the type string, so that it parses this case's type.
        fog->ParseFogType();
        fog->GetVisibilityRangeField().GetValue() = c.range;
        fog->GetStartDistanceField().GetValue() = 3;
        fog->GetColorField().GetValue() = Color3<float>(0.25f, 0.5f, 0.75f);
        const FogParameters gl = FogParametersOf(*fog);
        EXPECT_EQ(c.enabled, gl.enabled) << c.type;
        EXPECT_EQ(c.mode, gl.mode) << c.type;
        EXPECT_FLOAT_EQ(c.start, gl.start) << c.type;
        EXPECT_FLOAT_EQ(c.end, gl.end) << c.type;
        EXPECT_FLOAT_EQ(c.density, gl.density) << c.type;
        EXPECT_EQ((std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}), gl.color);
        const ShaderFogValues shader = ShaderFogValuesOf(*fog);
        EXPECT_FLOAT_EQ(c.shader.density, shader.density) << c.type;
        EXPECT_FLOAT_EQ(c.shader.start, shader.start) << c.type;
        EXPECT_FLOAT_EQ(c.shader.end, shader.end) << c.type;
        // The scale stays 1 for each type, also where start and end differ.
        EXPECT_EQ(1.0f, shader.scale);
    }
}

TEST(MaterialValuesTest, TextureComponentsDecideWhatTheMaterialKeeps) {
    MaterialInput m;
    m.diffuseColor = Color3<float>(0.5f, 0.25f, 1.0f);
    m.ambientIntensity = 0.5f;
    m.specularColor = Color3<float>(1, 1, 1);
    m.emissiveColor = Color3<float>(0.1f, 0.2f, 0.3f);
    m.shininess = 0.5f;
    m.transparency = 0.25f;
    struct Case {
        int components;
        std::array<float, 4> diffuse, ambient;
    };
    // Three or more components bring their own colour, so diffuse turns white; 2 and 4 bring their
    // own alpha, so the material's 1 - 0.25 = 0.75 gives way to 1. Ambient is taken after that
    // choice: 0.5 * 0.5 = 0.25 in red without a colour texture, 1 * 0.5 = 0.5 with one.
    const Case cases[] = {
        {0, {0.5f, 0.25f, 1, 0.75f}, {0.25f, 0.125f, 0.5f, 0.75f}},
        {1, {0.5f, 0.25f, 1, 0.75f}, {0.25f, 0.125f, 0.5f, 0.75f}},
        {2, {0.5f, 0.25f, 1, 1}, {0.25f, 0.125f, 0.5f, 1}},
        {3, {1, 1, 1, 0.75f}, {0.5f, 0.5f, 0.5f, 0.75f}},
        {4, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        const FaceMaterial face = LitFaceMaterial(m, c.components);
        EXPECT_EQ(c.diffuse, face.diffuse) << c.components;
        EXPECT_EQ(c.ambient, face.ambient) << c.components;
        // Specular and emission keep the material's colour and its alpha of 0.75 whatever the
        // texture holds.
        EXPECT_EQ((std::array<float, 4>{1, 1, 1, 0.75f}), face.specular);
        EXPECT_EQ((std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.75f}), face.emission);
        // Shininess from 0 to 1 is spread over GL's range up to 128: 0.5 * 128 = 64.
        EXPECT_EQ(64.0f, face.shininess);
    }
    // Unlit, a material shows its emissive colour under the same component rules. With the flag
    // false the material input is ignored: alpha is 1, and the colour is white under a colour
    // texture or 0.8 grey without a texture.
    EXPECT_EQ((std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.75f}), UnlitMaterialColor(true, m, 0));
    EXPECT_EQ((std::array<float, 4>{0.1f, 0.2f, 0.3f, 1}), UnlitMaterialColor(true, m, 2));
    EXPECT_EQ((std::array<float, 4>{1, 1, 1, 0.75f}), UnlitMaterialColor(true, m, 3));
    EXPECT_EQ((std::array<float, 4>{1, 1, 1, 1}), UnlitMaterialColor(false, m, 3));
    EXPECT_EQ((std::array<float, 4>{0.8f, 0.8f, 0.8f, 1}), UnlitMaterialColor(false, m, 0));
}

TEST(MaterialValuesTest, LineTypesAndWidths) {
    // A pattern of 0 is returned for type 1 and for types outside the table, negative ones
    // included, as well as for 0.
    const std::pair<int, uint16_t> patterns[] = {{-3, 0},     {0, 0},      {1, 0},      {2, 0xFF00},
                                                 {3, 0x8888}, {4, 0xFF88}, {5, 0xF888}, {6, 0}};
    for (const auto& [type, pattern] : patterns)
        EXPECT_EQ(pattern, LineStipplePattern(type)) << type;
    // A width of 0 is raised to the lower limit and one above the range is cut to the upper; a
    // width inside passes unchanged.
    EXPECT_EQ(0.5f, ClampedLineWidth(0.0f, 0.5f, 8.0f));
    EXPECT_EQ(8.0f, ClampedLineWidth(100.0f, 0.5f, 8.0f));
    EXPECT_EQ(3.0f, ClampedLineWidth(3.0f, 0.5f, 8.0f));
}

// TransformPoint changes its argument in place, so the point is built here and returned. The third
// coordinate is 0, as for a flat image.
Vec3<float> Apply(const Matrix4<float>& m, float s, float t) {
    Vec3<float> p(s, t, 0);
    m.TransformPoint(p);
    return p;
}

TEST(TextureMatrixTest, TransformsMoveCoordinatesAsTheirFieldsSay) {
    DrawNodes nodes;
    auto transform = nodes.MakeNode<TextureTransform>("TextureTransform");
    transform->center.GetValue() = Vec2<float>(0.5f, 0.5f);
    transform->rotation.GetValue() = 1.5707963f;
    // A quarter turn about the middle takes the right edge's middle to the top edge's middle.
    Vec3<float> p = Apply(TextureTransformMatrix(transform.Get()), 1.0f, 0.5f);
    EXPECT_NEAR(0.5f, p.x, 1e-6f);
    EXPECT_NEAR(1.0f, p.y, 1e-6f);

    // Translation first, then the scale about the centre.
    transform->rotation.GetValue() = 0.0f;
    transform->scale.GetValue() = Vec2<float>(2, 1);
    transform->translation.GetValue() = Vec2<float>(0.25f, 0);
    // 0.75 + 0.25 = 1.0, which is 0.5 right of the centre; doubled and put back that is 1.5.
    // Scaling before the translation would give 1.25.
    p = Apply(TextureTransformMatrix(transform.Get()), 0.75f, 0.0f);
    EXPECT_NEAR(1.5f, p.x, 1e-6f);
    EXPECT_NEAR(0.0f, p.y, 1e-6f);

    // Images are stored top row first: t becomes 1 - t after the transform.
    p = Apply(ImageTextureMatrix(transform.Get()), 0.75f, 0.25f);
    EXPECT_NEAR(1.5f, p.x, 1e-6f);
    EXPECT_NEAR(0.75f, p.y, 1e-6f);
    // Without a transform node the flip still applies, so t = 0 becomes 1.
    p = Apply(ImageTextureMatrix(nullptr), 0.5f, 0.0f);
    EXPECT_NEAR(1.0f, p.y, 1e-6f);

    auto transform3D = nodes.MakeNode<TextureTransform3D>("TextureTransform3D");
    transform3D->translation.GetValue() = Vec3<float>(0, 0, 1);
    transform3D->scale.GetValue() = Vec3<float>(1, 1, 3);
    Vec3<float> r(0, 0, 1);
    TextureTransformMatrix(transform3D.Get()).TransformPoint(r);
    // The 3D form keeps the same order: (1 + 1) * 3 = 6, where scaling first would give 4.
    EXPECT_NEAR(6.0f, r.z, 1e-6f);

    auto matrix = nodes.MakeNode<TextureTransformMatrix3D>("TextureTransformMatrix3D");
    matrix->matrix.GetValue() = Matrix4<float>::Identity();
    matrix->matrix.GetValue().Translate(0.5f, 0, 0);
    EXPECT_NEAR(0.75f, Apply(TextureTransformMatrix(matrix.Get()), 0.25f, 0).x, 1e-6f);
    // A node that is no texture transform yields the identity, so coordinates pass unchanged.
    EXPECT_TRUE(TextureTransformMatrix(nodes.MakeNode<NodeBase>("Material").Get()).IsIdentityKind());
}

} // namespace
} // namespace core
