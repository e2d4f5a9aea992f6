/*
 * Drives the render visitor one object at a time and checks what it leaves in the draw state, the
 * statistics, the GL context and the shaders. DrawObject takes a node and its matrix; a Shape
 * records its appearance there, and a light takes the next GL light slot. Several tests then read
 * that state back or draw a quad themselves with it, so the order of visiting, applying and
 * drawing matters. The last test turns to the visitor the engine owns instead of the fixture's.
 */
#include <string>

#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/module/RenderStatistics.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/LineProperties.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/Shape.h"
#include "nodes/appearance/TextureTransform.h"
#include "nodes/geometry/Box.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"

namespace core {
namespace {

// Takes its matrices from the kel_ uniforms and only the vertex data from GL's built-ins. A
// uniform that is not uploaded reads as zero, so a missing matrix would collapse the geometry
// instead of falling back to the fixed-function one.
const char* const kPlainVertex = R"(#version 120
uniform mat4 kel_ModelViewMatrix;
uniform mat4 kel_ProjectionMatrix;
uniform mat3 kel_NormalMatrix;
varying vec3 normal;
void main() {
    normal = kel_NormalMatrix * gl_Normal;
    gl_Position = kel_ProjectionMatrix * kel_ModelViewMatrix * gl_Vertex;
}
)";

// Diffuse light of slot 0, which holds a directional light: w = 0, direction in spotDirection.
const char* const kLambertFragment = R"(#version 120
struct LightSource {
    vec4 ambient; vec4 diffuse; vec4 specular; vec4 position; vec3 spotDirection;
    float spotExponent; float spotCutoff; float spotCosCutoff;
    float constantAttenuation; float linearAttenuation; float quadraticAttenuation;
};
uniform LightSource kel_LightSource[8];
uniform int kel_NumActiveLights;
uniform vec3 diffuseColor;
varying vec3 normal;
void main() {
    vec3 toLight = -normalize(kel_LightSource[0].spotDirection);
    float lambert = kel_NumActiveLights > 0 ? max(dot(normalize(normal), toLight), 0.0) : 0.0;
    gl_FragColor = vec4(diffuseColor * kel_LightSource[0].diffuse.rgb * lambert, 1.0);
}
)";

// Gives each test a visitor tied to the engine. Lights and the current program are context state,
// so TearDown clears them before the base class does its own cleanup.
class RenderVisitorTest : public kelvra_draw_test::DrawPixelTest {
protected:
    void SetUp() override {
        DrawPixelTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked again here before the engine is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        visitor.SetRenderEngine(engine.get());
        visitor.ApplySettings();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            visitor.GetState().ResetLightsAndClipPlanes();
            glUseProgram(0);
        }
        DrawPixelTest::TearDown();
    }

    // A null appearance gives a shape without one, which the triangle counting test relies on.
    SPtr<Shape> ShapeWith(Appearance* appearance) {
        auto shape = nodes.MakeNode<Shape>("Shape");
        shape->GetAppearanceField().SetNode(appearance);
        return shape;
    }

    OpenGLRenderVisitor visitor{&registry};
};

TEST_F(RenderVisitorTest, EachObjectStartsFromACleanAppearance) {
    auto material = nodes.MakeNode<Material>("Material");
    auto line = nodes.MakeNode<LineProperties>("LineProperties");
    auto transform = nodes.MakeNode<TextureTransform>("TextureTransform");
    auto texture = nodes.MakeNode<ImageTexture>("ImageTexture");
    auto appearance = nodes.MakeNode<Appearance>("Appearance");
    appearance->material.SetNode(material.Get());
    appearance->lineProperties.SetNode(line.Get());
    appearance->textureTransform.SetNode(transform.Get());
    appearance->texture.SetNode(texture.Get());
    auto first = ShapeWith(appearance.Get());
    engine->GetStatistics().enabled = true;
    engine->GetStatistics().shapesVisited = 0;
    visitor.DrawObject(*first, Matrix4<float>::Identity());
    // This is a reference into the visitor's state, not a copy, so it must be read before the next
    // DrawObject changes it. The later checks fetch the appearance again.
    const OpenGLDrawState::Appearance& seen = visitor.GetState().GetAppearance();
    EXPECT_EQ(material.Get(), seen.material);
    EXPECT_EQ(line.Get(), seen.lineProperties);
    EXPECT_EQ(transform.Get(), seen.textureTransform);
    EXPECT_TRUE(seen.lit);

    // Not applied: not recorded.
    line->applied.GetValue() = false;
    visitor.DrawObject(*first, Matrix4<float>::Identity());
    EXPECT_EQ(nullptr, visitor.GetState().GetAppearance().lineProperties);

    // A shape with no appearance at all has nothing to overwrite the earlier values with, so the
    // material, the transform and the lit flag can only be cleared by a reset at the start of the
    // object.
    auto bare = nodes.MakeNode<Shape>("Shape");
    visitor.DrawObject(*bare, Matrix4<float>::Identity());
    EXPECT_EQ(nullptr, visitor.GetState().GetAppearance().material);
    EXPECT_EQ(nullptr, visitor.GetState().GetAppearance().textureTransform);
    EXPECT_FALSE(visitor.GetState().GetAppearance().lit);
    EXPECT_EQ(3, engine->GetStatistics().shapesVisited);
}

TEST_F(RenderVisitorTest, TheStatisticsCountTheTrianglesOfTwoSidedGeometryApart) {
    auto twoSided = nodes.MakeNode<Box>("Box");
    twoSided->solid.GetValue() = false;
    auto solid = nodes.MakeNode<Box>("Box");
    auto open = ShapeWith(nullptr);
    open->GetGeometryField().SetNode(twoSided.Get());
    auto closed = ShapeWith(nullptr);
    closed->GetGeometryField().SetNode(solid.Get());
    RenderStatistics& statistics = engine->GetStatistics();
    statistics.enabled = true;
    statistics.trianglesRendered = 0;
    statistics.trianglesShown = 0;
    visitor.DrawObject(*open, Matrix4<float>::Identity());
    // The count is taken from the first draw instead of being written out, so the test does not
    // depend on how a box is split. If a box gave 12 triangles, the totals would go from 12
    // rendered and 12 shown to 24 and 12.
    const int32_t openTriangles = statistics.trianglesRendered;
    ASSERT_GT(openTriangles, 0);
    EXPECT_EQ(openTriangles, statistics.trianglesShown);
    visitor.DrawObject(*closed, Matrix4<float>::Identity());
    EXPECT_EQ(2 * openTriangles, statistics.trianglesRendered);
    EXPECT_EQ(openTriangles, statistics.trianglesShown);
}

TEST_F(RenderVisitorTest, TheStatisticsCountTheSegmentsEachPolylineDraws) {
    // An adjacency strip's first and last corners are only neighbours: corners - 3 segments a polyline.
    const struct {
        const char* geometry;
        int32_t segments;
    } cases[] = {
        {"IndexedLineSet { coord Coordinate { point [0 0 -2, 1 0 -2, 1 1 -2, 0 1 -2] } coordIndex [0 1 2 -1 2 3] }",
         3},
        {"IndexedLineSetAdjacency { coord Coordinate { point [0 0 -2, 1 0 -2, 1 1 -2, 0 1 -2, 0 2 -2] } "
         "coordIndex [0 1 2 3 4 -1 4 3 2 1] }",
         3},
        // A strip too short to draw a segment counts none.
        {"IndexedLineSetAdjacency { coord Coordinate { point [0 0 -2, 1 0 -2, 1 1 -2, 0 1 -2] } "
         "coordIndex [0 1 2 3 -1 2 3] }",
         1},
        // An empty polyline draws nothing and takes nothing from the others.
        {"IndexedLineSet { coord Coordinate { point [0 0 -2, 1 0 -2, 1 1 -2, 0 1 -2] } coordIndex [0 1 -1 -1 2 3] }",
         2},
        {"LineSet { coord Coordinate { point [0 0 -2, 1 0 -2, 1 1 -2, 0 1 -2] } vertexCount [2 0 2] }", 2},
    };
    RegisterSceneReaders(nodes.registry);
    RenderStatistics& statistics = engine->GetStatistics();
    statistics.enabled = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geometry);
        // The previous case's shape has to go, since the draw below takes child 0.
        nodes.world->GetChildren().Clear();
        ASSERT_TRUE(nodes.registry.CreateSceneFromString(std::string("#VRML V2.0 utf8\nShape { geometry ") +
                                                             c.geometry + " }",
                                                         &nodes.world->GetChildren(), "", "VRML", false))
            << nodes.registry.GetLogText();
        statistics.linesRendered = 0;
        visitor.DrawObject(*nodes.world->GetChildren().GetNode(0), Matrix4<float>::Identity());
        EXPECT_EQ(c.segments, statistics.linesRendered);
    }
    visitor.ReleaseHeldArrays();
}

TEST_F(RenderVisitorTest, LightsAreSwitchedOnWithTheirObjectMatrixOnceTheLimitsAreKnown) {
    auto light = nodes.MakeNode<DirectionalLight>("DirectionalLight");
    // This visitor is never given a render engine, unlike the fixture's, so it does not know the
    // light limit and the light must take no slot.
    OpenGLRenderVisitor unready(&registry);
    unready.ApplySettings();
    unready.DrawObject(*light, Matrix4<float>::Identity());
    EXPECT_EQ(0, unready.GetState().GetNextLight());

    Matrix4<float> place = Matrix4<float>::Identity();
    place.AppendRotation(1, 0, 0, 1.5707963f);
    visitor.DrawObject(*light, place);
    ASSERT_EQ(1, visitor.GetState().GetNextLight());
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    // (0, 0, 1, 0) from the default direction, turned a quarter about x into (0, -1, 0, 0).
    GLfloat position[4];
    // GL hands back the position in eye space, already transformed by the modelview matrix in
    // force when it was set, so this shows that the object's matrix was applied. A w of 0 marks a
    // directional light.
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_NEAR(-1.0f, position[1], 1e-5f);
    EXPECT_NEAR(0.0f, position[2], 1e-5f);
}

TEST_F(RenderVisitorTest, TheFirstShaderWithAProgramObjectEndsTheSearch) {
    auto unsupported = nodes.MakeComposedShader(kPlainVertex, kLambertFragment);
    unsupported->GetLanguageField().GetValue() = "HLSL";
    auto broken = nodes.MakeComposedShader(kPlainVertex, "void main() { nonsense }");
    auto good = nodes.MakeComposedShader(kPlainVertex, kLambertFragment);
    auto appearance = nodes.MakeNode<Appearance>("Appearance");
    appearance->shaders.AddNode(unsupported.Get());
    appearance->shaders.AddNode(broken.Get());
    appearance->shaders.AddNode(good.Get());
    // The three shaders are tried in order. Whether a shader has a render cache afterwards tells
    // if the search reached it, so the good one having none proves that a failed compile does not
    // fall through to the next shader.
    visitor.DrawObject(*ShapeWith(appearance.Get()), Matrix4<float>::Identity());
    // The unsupported one has no program object; the broken one has one, which ends the search.
    EXPECT_NE(nullptr, unsupported->GetRenderCache());
    EXPECT_NE(nullptr, broken->GetRenderCache());
    EXPECT_EQ(nullptr, good->GetRenderCache());
    EXPECT_FALSE(broken->GetIsValidField().GetValue());
    // The Shape switches the program off again.
    EXPECT_EQ(0u, visitor.GetState().GetProgram());
    // Starts at -1 so that a query that writes nothing cannot pass for program 0.
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(0, current);
}

TEST_F(RenderVisitorTest, ShaderLightUniformsLightAsTheFixedFunctionLightDoes) {
    auto light = nodes.MakeNode<DirectionalLight>("DirectionalLight");
    // For a normal facing the viewer, this direction gives N.L = 1 / sqrt(2), about 0.707. The
    // expected colour is then about (0.57, 0.42, 0.35), with blue halved by the light's own
    // colour.
    light->direction.GetValue() = Vec3<float>(0, -1, -1);
    light->GetColorField().GetValue() = Color3<float>(1, 1, 0.5f);
    const Color3<float> diffuse(0.8f, 0.6f, 1.0f);

    // Fixed function: the material's diffuse times N.L times the light.
    auto material = nodes.MakeNode<Material>("Material");
    material->diffuseColor.GetValue() = diffuse;
    // Without this the ambient term could add to the pixel, and the fragment shader has no such
    // term.
    material->ambientIntensity.GetValue() = 0.0f;
    visitor.DrawObject(*light, Matrix4<float>::Identity());
    auto appearance = nodes.MakeNode<Appearance>("Appearance");
    appearance->material.SetNode(material.Get());
    visitor.DrawObject(*ShapeWith(appearance.Get()), Matrix4<float>::Identity());
    // The quad is drawn outside the visitor, so the material recorded by the Shape has to be sent
    // to GL by hand first.
    visitor.GetState().ApplyMaterial();
    DrawQuad(-1.0f);
    const auto fixed = Centre();
    const float lambert = std::sqrt(0.5f);
    EXPECT_CHANNELS_NEAR(fixed, 0.8f * lambert, 0.6f * lambert, 0.5f * lambert);

    // The same light through the shader's uniforms.
    auto shader = nodes.MakeComposedShader(kPlainVertex, kLambertFragment);
    ASSERT_TRUE(shader->AddInputOutputField(FieldCode::SFColor, "diffuseColor"));
    // The cast holds because the field was added just above as an SFColor under this name.
    static_cast<SF<Color3<float>>*>(shader->GetField(shader->GetFieldIndex("diffuseColor")))->GetValue() = diffuse;
    auto shaded = nodes.MakeNode<Appearance>("Appearance");
    shaded->shaders.AddNode(shader.Get());
    glClear(GL_COLOR_BUFFER_BIT);
    // The appearance is visited directly, after the per-object reset, because a Shape would switch
    // the program off again before the quad is drawn. For the same reason the program is switched
    // off by hand afterwards.
    visitor.GetState().ResetObject();
    shaded->ConstAccept(visitor);
    ASSERT_NE(0u, visitor.GetState().GetProgram());
    DrawQuad(-1.0f);
    glUseProgram(0);
    const auto shadedPixel = Centre();
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(fixed[c], shadedPixel[c], 3) << c;
}

TEST_F(RenderVisitorTest, TheEngineKeepsOneVisitorThatFollowsItsSettingsAndTexturingSwitch) {
    OpenGLRenderVisitor* own = engine->GetRenderVisitor();
    ASSERT_NE(nullptr, own);
    EXPECT_GT(own->GetState().GetLightLimit(), 0);
    // Changing the registry is not enough on its own: the engine passes the new value on to its
    // visitor in ApplySettings.
    registry.SetSetting("config/rendering/openGL/primitiveResolution", 24);
    engine->ApplySettings();
    EXPECT_EQ(24, own->GetPrimitiveResolution());
    // The texturing switch is checked in both directions: set on the engine and read from the
    // visitor, then the other way round.
    engine->SetTexturesEnabled(0);
    EXPECT_FALSE(own->GetTexturesEnabled());
    own->SetTexturesEnabled(true);
    EXPECT_EQ(1, engine->GetTexturesEnabled());
}

} // namespace
} // namespace core
