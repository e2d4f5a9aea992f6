/*
 * Drives OpenGLDrawState directly, without a scene, and checks it through pixels read from the
 * window and through GL state queries. A test builds nodes, applies lights, fog or clip planes,
 * then calls ResetObject, fills in the appearance and calls an Apply method before it draws a
 * quad. That order matters, because ResetObject drops the appearance of the previous object while
 * lights stay on until they are disabled. Expected colours come from the fixed-function lighting,
 * fog and stipple rules, worked out by hand. Two small hatch sources stand in for the patterns
 * that hatched fills ask for.
 */
#include <array>
#include <cmath>
#include <vector>

#include "core/abstract/FogInterface.h"
#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/FillProperties.h"
#include "nodes/appearance/Fog.h"
#include "nodes/appearance/LineProperties.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/PointLight.h"
#include "nodes/appearance/PointProperties.h"
#include "nodes/appearance/SpotLight.h"
#include "nodes/appearance/TwoSidedMaterial.h"
#include "nodes/geometry/ClipPlane.h"
#include "render/opengl/draw/DrawState.h"
#include "render/opengl/draw/DrawTestSupport.h"

namespace core {
namespace {

class DrawStateTest : public kelvra_draw_test::DrawPixelTest {
protected:
    // A skip or fatal failure in the base SetUp only returns from that function, so it is tested
    // here before the state is set up.
    void SetUp() override {
        DrawPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The 4 is also the count of bound units that the filled hatch test uses for "every unit
        // taken"; change both together.
        state.QueryLimits(4);
        material = nodes.MakeNode<Material>("Material");
        // Three different channel values make a swapped channel visible. With ambientIntensity 0.4
        // the material's own ambient is (0.32, 0.16, 0.08).
        material->diffuseColor.GetValue() = Color3<float>(0.8f, 0.4f, 0.2f);
        material->ambientIntensity.GetValue() = 0.4f;
    }
    // gtest calls TearDown after a skipped SetUp too, hence the check. Lights and clip planes are
    // reset before the base class takes its turn.
    void TearDown() override {
        if (!IsSkipped())
            state.ResetLightsAndClipPlanes();
        DrawPixelTest::TearDown();
    }

    SPtr<DirectionalLight> Directional(float intensity, float ambient) {
        auto light = nodes.MakeNode<DirectionalLight>("DirectionalLight");
        light->GetIntensityField().GetValue() = intensity;
        light->GetAmbientIntensityField().GetValue() = ambient;
        return light;
    }

    // Lights must be applied before this call; they survive the ResetObject in it, but the
    // material does not and is set again each time. Fixed-function lighting is computed at the
    // vertices, so tests whose light varies across the quad pass a larger cells value.
    void DrawLit(float z = -1.0f, int cells = 1) {
        state.ResetObject();
        state.GetAppearance().material = material.Get();
        state.ApplyMaterial();
        DrawQuad(z, 4.0f, cells);
    }

    // Carries the next free light and clip plane index from call to call, so a test that counts
    // them depends on what it applied earlier.
    OpenGLDrawState state;
    // Keeps the node alive for the whole test, while the appearance is only handed the result of
    // Get().
    SPtr<Material> material;
};

TEST_F(DrawStateTest, DirectionalLightGivesDiffusePlusScaledAmbient) {
    auto light = Directional(1.0f, 0.5f);
    ASSERT_TRUE(state.ApplyLight(*light, Matrix4<float>::Identity()));
    DrawLit();
    // diffuse x (N.L = 1) + light ambient 0.5 x ambientIntensity 0.4 x diffuse
    const float k = 1.0f + 0.5f * 0.4f;
    // k is 1.2, which gives (0.96, 0.48, 0.24); the inputs are small enough that no channel is
    // clamped at 1.
    EXPECT_CHANNELS_NEAR(Centre(), 0.8f * k, 0.4f * k, 0.2f * k);
}

TEST_F(DrawStateTest, LightDirectionFollowsItsModelView) {
    auto light = Directional(1.0f, 0.0f);
    light->direction.GetValue() = Vec3<float>(1, 0, 0);
    // Turned by 30 degrees about y, the light along +x falls onto the quad at 60 degrees: N.L = cos 60.
    Matrix4<float> turn = Matrix4<float>::Identity();
    // The turn takes +x to (0.866, 0, -0.5), so the light travels away from the viewer and N.L is
    // 0.5. A turn of the opposite sign would light the quad from behind and leave it dark.
    turn.AppendRotation(0, 1, 0, 0.5235988f);
    ASSERT_TRUE(state.ApplyLight(*light, turn));
    DrawLit();
    EXPECT_CHANNELS_NEAR(Centre(), 0.8f * 0.5f, 0.4f * 0.5f, 0.2f * 0.5f);
}

TEST_F(DrawStateTest, PointLightIsAttenuatedByDistance) {
    auto light = nodes.MakeNode<PointLight>("PointLight");
    // The three values are the constant, linear and quadratic terms, so the factor is 1 /
    // distance: one half at z = -2.
    light->attenuation.GetValue() = Vec3<float>(0, 1, 0);
    ASSERT_TRUE(state.ApplyLight(*light, Matrix4<float>::Identity()));
    // The fine grid puts vertices close to the centre. With one cell the centre would be
    // interpolated from corners that are farther away and lit at a slant.
    DrawLit(-2.0f, 64);
    EXPECT_CHANNELS_NEAR(Centre(), 0.8f / 2, 0.4f / 2, 0.2f / 2);
}

TEST_F(DrawStateTest, SpotLightLightsOnlyInsideItsCone) {
    auto light = nodes.MakeNode<SpotLight>("SpotLight");
    // At distance 1 the cone has a radius of tan 0.3, about 0.31, so the centre is inside it and
    // the window corner is outside.
    light->cutOffAngle.GetValue() = 0.3f;
    ASSERT_TRUE(state.ApplyLight(*light, Matrix4<float>::Identity()));
    DrawLit(-1.0f, 64);
    EXPECT_CHANNELS_NEAR(Centre(), 0.8f, 0.4f, 0.2f);
    EXPECT_CHANNELS_NEAR(WindowPixel(1, 1), 0.0f, 0.0f, 0.0f);
}

TEST_F(DrawStateTest, HeadlightShinesAlongTheView) {
    ASSERT_TRUE(state.AddHeadlight());
    DrawLit();
    EXPECT_CHANNELS_NEAR(Centre(), 0.8f, 0.4f, 0.2f);
    ASSERT_EQ(1u, state.GetEnabledLights().size());
    // The headlight takes a light index like the others but has no node behind it, so code that
    // walks the enabled lights has to expect null.
    EXPECT_EQ(nullptr, state.GetEnabledLights()[0].node);
}

TEST_F(DrawStateTest, LightsThatAreOffOrBeyondTheLimitStayDark) {
    auto off = Directional(1.0f, 0.0f);
    off->GetOnField().GetValue() = false;
    // A light that is off is refused and uses up no index.
    EXPECT_FALSE(state.ApplyLight(*off, Matrix4<float>::Identity()));
    EXPECT_EQ(0, state.GetNextLight());
    DrawLit();
    EXPECT_CHANNELS_NEAR(Centre(), 0.0f, 0.0f, 0.0f);

    std::vector<SPtr<DirectionalLight>> lights;
    // Runs one step past the limit on purpose: the last light must be refused and must leave the
    // next index at the limit.
    for (int i = 0; i <= state.GetLightLimit(); ++i) {
        lights.push_back(Directional(1.0f, 0.0f));
        EXPECT_EQ(i < state.GetLightLimit(), state.ApplyLight(*lights.back(), Matrix4<float>::Identity())) << i;
    }
    EXPECT_EQ(state.GetLightLimit(), state.GetNextLight());
    // The argument is the first index to switch off, so lights 0 and 1 stay on and index 2 is the
    // next to be given out.
    state.DisableLightsFrom(2);
    EXPECT_EQ(2, state.GetNextLight());
    EXPECT_EQ(2u, state.GetEnabledLights().size());
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
}

TEST_F(DrawStateTest, WithoutMaterialShapesAreUnlitWhiteAndTakeTheOverrideAlpha) {
    // The light is dim so that a quad lit by mistake would come out nearly black instead of white.
    ASSERT_TRUE(state.ApplyLight(*Directional(0.1f, 0.0f), Matrix4<float>::Identity()));
    state.ResetObject();
    state.ApplyMaterial();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(state.GetAppearance().lit);
    DrawQuad(-1.0f);
    EXPECT_CHANNELS_NEAR(Centre(), 1.0f, 1.0f, 1.0f);

    // The override alpha has two routes: the current colour when unlit, and the alpha of the
    // diffuse material colour once a material turns lighting on.
    state.SetAlphaOverride(true, 0.3f);
    state.ApplyMaterial();
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(0.3f, color[3]);
    state.GetAppearance().material = material.Get();
    state.ApplyMaterial();
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, color);
    EXPECT_FLOAT_EQ(0.3f, color[3]);
}

TEST_F(DrawStateTest, UnlitTextColourFollowsTheMaterialAndTheBoundUnits) {
    material->emissiveColor.GetValue() = Color3<float>(0.2f, 0.4f, 0.6f);
    material->transparency.GetValue() = 0.5f;
    struct Case {
        const char* what;
        bool withMaterial;
        uint32_t units;
        uint32_t program;
        std::array<float, 4> colour;
    };
    // Transparency 0.5 gives alpha 0.5 wherever there is a material. A bound unit without a
    // program turns the colour white, so that modulating leaves the texture's own colours; with a
    // program the emissive colour is kept. Without a material the colour is 0.8 grey, or white as
    // soon as units are bound.
    const Case cases[] = {
        {"material, nothing bound", true, 0, 0, {0.2f, 0.4f, 0.6f, 0.5f}},
        {"material, RGB texture", true, 1, 0, {1, 1, 1, 0.5f}},
        {"material, shader units", true, 2, 7, {0.2f, 0.4f, 0.6f, 0.5f}},
        {"no material, nothing bound", false, 0, 0, {0.8f, 0.8f, 0.8f, 1}},
        {"no material, texture", false, 1, 0, {1, 1, 1, 1}},
        {"no material, shader units", false, 2, 7, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.ResetObject();
        state.GetAppearance().material = c.withMaterial ? material.Get() : nullptr;
        state.GetAppearance().unitsBound = c.units;
        state.SetProgram(c.program);
        state.ApplyUnlitColor();
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.colour[i], colour[i], 1e-5f) << i;
    }
    // The last case leaves program 7 set in the state, so it is cleared before TearDown.
    state.SetProgram(0);
}

TEST_F(DrawStateTest, TwoSidedMaterialSetsEachFaceAndIgnoresTheOverride) {
    auto twoSided = nodes.MakeNode<TwoSidedMaterial>("TwoSidedMaterial");
    twoSided->diffuseColor.GetValue() = Color3<float>(1, 0, 0);
    twoSided->backDiffuseColor.GetValue() = Color3<float>(0, 0, 1);
    twoSided->backTransparency.GetValue() = 0.5f;
    // The override is on, yet the alphas expected below are the node's own: 1 in front and 1 - 0.5
    // = 0.5 at the back.
    state.SetAlphaOverride(true, 0.3f);
    state.GetAppearance().twoSidedMaterial = twoSided.Get();
    state.ApplyMaterial();
    EXPECT_TRUE(state.GetAppearance().lit);
    GLfloat front[4], back[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, front);
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, back);
    EXPECT_EQ(1.0f, front[0]);
    EXPECT_EQ(1.0f, front[3]);
    EXPECT_EQ(1.0f, back[2]);
    EXPECT_EQ(0.5f, back[3]);
}

TEST_F(DrawStateTest, VertexColoursDriveDiffuseAndScaledAmbient) {
    // A light of ambient only: the vertex colour reaches the picture through the ambient term alone.
    ASSERT_TRUE(state.ApplyLight(*Directional(0.0f, 1.0f), Matrix4<float>::Identity()));
    DrawLit(); // the material's own ambient, 0.4 x diffuse
    EXPECT_CHANNELS_NEAR(Centre(), 0.32f, 0.16f, 0.08f);

    // The vertex colour replaces ambient and diffuse alike, so the factor 0.5 has to reach the
    // ambient term another way: 1.0 x 0.5 x (0.2, 1, 0.6) = (0.1, 0.5, 0.3). The light's ambient
    // is read after the End call, which takes the same factor, to show that it is back at 1.
    state.BeginColorMaterial(0.5f);
    glColor3f(0.2f, 1.0f, 0.6f);
    DrawQuad(-1.0f);
    EXPECT_CHANNELS_NEAR(Centre(), 0.1f, 0.5f, 0.3f);
    state.EndColorMaterial(0.5f);
    GLfloat ambient[4];
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    EXPECT_EQ(1.0f, ambient[0]);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));

    // Ambient intensity 0: the colour stands for the diffuse term only, which this light lacks.
    state.ApplyMaterial();
    // ApplyMaterial comes first because GL keeps the last tracked colour in the material after
    // colour tracking is disabled. The picture then shows the material's own ambient again.
    state.BeginColorMaterial(0.0f);
    glColor3f(0.2f, 1.0f, 0.6f);
    DrawQuad(-1.0f);
    state.EndColorMaterial(0.0f);
    EXPECT_CHANNELS_NEAR(Centre(), 0.32f, 0.16f, 0.08f);
}

TEST_F(DrawStateTest, FogBlendsByDistanceForEachKind) {
    auto fog = nodes.MakeNode<Fog>("Fog");
    fog->GetColorField().GetValue() = Color3<float>(0, 0, 1);
    struct Case {
        const char* type;
        float range;
        float fogFactor; // share of the object's own colour at z = -5
    };
    // At distance 5, LINEAR gives (10 - 5) / 10 = 0.5, and EXPONENTIAL reaches the same by ending
    // at 0.8 x 12.5 = 10. The other two use a density of 1 / range: exp(-0.5) is about 0.61 and
    // exp(-0.25) about 0.78.
    const Case cases[] = {
        {"LINEAR", 10.0f, 0.5f},
        {"EXPONENTIAL", 12.5f, 0.5f}, // linear from 0 to 10
        {"OGLEXP", 10.0f, std::exp(-0.5f)},
        {"OGLEXP2", 10.0f, std::exp(-0.25f)},
    };
    for (const Case& c : cases) {
        fog->GetFogTypeField().GetValue() = c.type;
        // The type string is written straight into the field, so it is parsed by hand before
        // ApplyFog.
        fog->ParseFogType();
        fog->GetVisibilityRangeField().GetValue() = c.range;
        state.ApplyFog(*fog);
        state.ResetObject();
        state.ApplyMaterial();
        // The quads of all cases lie at the same depth, so the depth buffer is cleared along with
        // the colour to keep an earlier quad from hiding the next.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawQuad(-5.0f, 20.0f);
        const float f = c.fogFactor;
        SCOPED_TRACE(c.type);
        // A white quad in blue fog: red and green are f x 1 + (1 - f) x 0 = f, while blue is 1 on
        // both sides of the blend.
        EXPECT_CHANNELS_NEAR(Centre(), f, f, 1.0f);
        // Besides separating the cases, this leaves fog off for the range 0 check after the loop.
        state.DisableFog();
    }
    // A range of 0 does not switch fog on.
    fog->GetVisibilityRangeField().GetValue() = 0.0f;
    state.ApplyFog(*fog);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(DrawStateTest, ClipPlaneCutsAwayTheNegativeSide) {
    auto plane = nodes.MakeNode<ClipPlane>("ClipPlane");
    // The plane keeps points with x >= 0, so the left quarter point is cut away and the right one
    // is drawn.
    plane->plane.GetValue() = Vec4<float>(1, 0, 0, 0);
    // GL transforms a clip plane by the modelview matrix current when it is specified, so the
    // matrix is set first.
    glLoadIdentity();
    ASSERT_TRUE(state.ApplyClipPlane(*plane));
    state.ResetObject();
    state.ApplyMaterial();
    DrawQuad(-1.0f);
    EXPECT_CHANNELS_NEAR(WindowPixel(kWidth / 4, kHeight / 2), 0.0f, 0.0f, 0.0f);
    EXPECT_CHANNELS_NEAR(WindowPixel(3 * kWidth / 4, kHeight / 2), 1.0f, 1.0f, 1.0f);
    state.DisableClipPlanesFrom(0);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));

    plane->enabled.GetValue() = false;
    EXPECT_FALSE(state.ApplyClipPlane(*plane));
    EXPECT_EQ(0, state.GetNextClipPlane());
}

// Alternate rows of the mask are full, so every other window row is drawn.
class StripedHatches : public HatchPatternSource {
public:
    // The mask has the layout of glPolygonStipple, 32 rows of 4 bytes: row 2, for example, fills
    // bytes 8 to 11.
    StripedHatches() {
        for (int row = 0; row < 32; row += 2)
            for (int byte = 0; byte < 4; ++byte)
                mask[row * 4 + byte] = 0xFF;
    }
    // Null means that the style has no pattern. The pointer leads into this object, which must
    // outlive its use.
    const uint8_t* GetHatchStipple(int style) override { return style == 1 ? mask : nullptr; }
    uint32_t GetHatchTexture(int) override { return 0; }
    uint8_t mask[128] = {};
};

TEST_F(DrawStateTest, FillPropertiesDecideWhatIsDrawn) {
    StripedHatches hatches;
    auto fill = nodes.MakeNode<FillProperties>("FillProperties");
    state.ResetObject();
    state.GetAppearance().fillProperties = fill.Get();

    fill->filled.GetValue() = false;
    fill->hatched.GetValue() = false;
    // False tells the caller to skip drawing the faces altogether.
    EXPECT_FALSE(state.ApplyFillProperties(&hatches));

    // Hatch only, with a style that has no pattern: nothing to draw, and no stipple is set.
    fill->hatched.GetValue() = true;
    fill->hatchStyle.GetValue() = 42;
    EXPECT_FALSE(state.ApplyFillProperties(&hatches));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
    EXPECT_FALSE(state.ApplyFillProperties(nullptr));

    fill->hatchStyle.GetValue() = 1;
    fill->hatchColor.GetValue() = Color3<float>(0, 1, 0);
    ASSERT_TRUE(state.ApplyFillProperties(&hatches));
    DrawQuad(-1.0f);
    state.EndFill();
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
    // Stipple patterns are fixed to window coordinates, so of two neighbouring rows exactly one is
    // drawn. The checks take the larger green value and so do not depend on which row that is.
    const auto a = WindowPixel(10, 10);
    const auto b = WindowPixel(10, 11);
    EXPECT_NE(a[1], b[1]);
    EXPECT_EQ(0, a[0] + b[0]);
    EXPECT_EQ(255, std::max(a[1], b[1]));

    // Filled and hatched without a hatch texture: filled faces with the material.
    fill->filled.GetValue() = true;
    state.GetAppearance().material = material.Get();
    ASSERT_TRUE(state.ApplyFillProperties(&hatches));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // This source returns texture 0 for every style, so no unit is taken for a hatch.
    EXPECT_EQ(0u, state.GetAppearance().unitsBound);
}

// Alpha stripes along s, alternately full and empty, one texel wide.
class TexturedHatches : public HatchPatternSource {
public:
    // Needs a current GL context. Even texels get alpha 255 and odd ones 0.
    TexturedHatches() {
        uint8_t alpha[32 * 32];
        for (int i = 0; i < 32 * 32; ++i)
            alpha[i] = (i % 32) % 2 ? 0 : 255;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 32, 32, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
        // The default minifying filter needs mipmaps, and only level 0 is uploaded. Nearest
        // sampling also keeps alpha at 0 or 255, so no pixel gets a mixed colour.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Deletes a GL object; a local in the test body is destroyed before TearDown runs.
    ~TexturedHatches() override { glDeleteTextures(1, &texture); }
    const uint8_t* GetHatchStipple(int) override { return nullptr; }
    uint32_t GetHatchTexture(int style) override { return style == 1 ? texture : 0; }
    GLuint texture = 0;
};

TEST_F(DrawStateTest, FilledHatchesMixTheHatchColourIntoTheFaces) {
    TexturedHatches hatches;
    // Only the colour is set, so the test relies on the node's defaults meaning filled and hatched
    // in style 1.
    auto fill = nodes.MakeNode<FillProperties>("FillProperties");
    fill->hatchColor.GetValue() = Color3<float>(0, 0, 1);
    state.ResetObject();
    state.GetAppearance().fillProperties = fill.Get();
    ASSERT_TRUE(state.ApplyFillProperties(&hatches));
    EXPECT_EQ(1u, state.GetAppearance().unitsBound);
    DrawQuad(-1.0f);
    // The hatch's texture state is still on after the draw and is undone by hand; the last check
    // of this test needs GL_TEXTURE_GEN_S off.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Unlit white faces with blue stripes.
    int blue = 0, white = 0;
    for (int x = 0; x < kWidth; ++x) {
        const auto pixel = WindowPixel(x, kHeight / 2);
        blue += pixel[0] < 20 && pixel[2] > 235;
        white += pixel[0] > 235 && pixel[2] > 235;
    }
    // The stripes are finer than the pixels; nearest sampling shows some of each.
    EXPECT_GT(blue, 0);
    EXPECT_GT(white, 0);
    // A pixel of a blended colour would count as neither, and the sum would fall short of the
    // width.
    EXPECT_EQ(kWidth, blue + white);

    // With every texture unit taken the faces are filled without hatching.
    state.ResetObject();
    state.GetAppearance().fillProperties = fill.Get();
    state.GetAppearance().unitsBound = 4;
    ASSERT_TRUE(state.ApplyFillProperties(&hatches));
    EXPECT_EQ(4u, state.GetAppearance().unitsBound);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
}

TEST_F(DrawStateTest, LineAndPointProperties) {
    auto line = nodes.MakeNode<LineProperties>("LineProperties");
    line->linetype.GetValue() = 3;
    // Chosen to lie far above what GL supports, so the width has to come out as the upper end of
    // the range queried below.
    line->linewidthScaleFactor.GetValue() = 1000.0f;
    material->emissiveColor.GetValue() = Color3<float>(0, 0.5f, 1);
    material->transparency.GetValue() = 0.25f;
    state.ResetObject();
    state.GetAppearance().lineProperties = line.Get();
    state.GetAppearance().material = material.Get();
    state.ApplyLineProperties();
    GLfloat range[2], width = 0, color[4];
    glGetFloatv(GL_LINE_WIDTH_RANGE, range);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(range[1], width);
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
    GLint pattern = 0;
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    // 0x8888 sets one bit in four, a dotted line.
    EXPECT_EQ(0x8888, pattern);
    glGetFloatv(GL_CURRENT_COLOR, color);
    // Lines are coloured by the emissive colour, with alpha 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(0.5f, color[1]);
    EXPECT_FLOAT_EQ(0.75f, color[3]);

    // With the line properties dropped by ResetObject, the same call has to put back width 1 and
    // solid lines, or one shape's style would carry over to the next.
    state.ResetObject();
    state.ApplyLineProperties();
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(1.0f, width);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));

    auto point = nodes.MakeNode<PointProperties>("PointProperties");
    point->pointSize.GetValue() = 3.0f;
    point->pointAttenuation.GetValue() = Vec3<float>(1, 0.5f, 0);
    state.ApplyPointProperties(point.Get());
    GLfloat size = 0, attenuation[3];
    glGetFloatv(GL_POINT_SIZE, &size);
    glGetFloatv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    EXPECT_EQ(3.0f, size);
    EXPECT_EQ(0.5f, attenuation[1]);
    // Another node type changes nothing; null resets.
    state.ApplyPointProperties(material.Get());
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(3.0f, size);
    state.ApplyPointProperties(nullptr);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(1.0f, size);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

} // namespace
} // namespace core
