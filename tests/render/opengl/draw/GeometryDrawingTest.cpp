/*
 * Draws one square, a line and a point straight through the render visitor and checks both the
 * pixels and the OpenGL state left behind. The fixture fills one vertex buffer and describes it by
 * byte offsets; a test sets up the draw state, then hands the visitor a callback that runs while
 * the vertex arrays are switched on. Some callbacks draw, others just query the arrays, since
 * these are usually off again once the call returns. ResetObject comes before a test's own
 * appearance settings, and ApplyMaterial before a draw whose colour matters.
 */
#include <vector>

#include "core/nodefields/MFGenericNode.h"
#include "nodes/appearance/FloatVertexAttribute.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/LineProperties.h"
#include "nodes/appearance/MultiTextureCoordinate.h"
#include "nodes/appearance/PointProperties.h"
#include "nodes/appearance/TextureCoordinate.h"
#include "nodes/appearance/TextureCoordinate3D.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "render/opengl/draw/ShaderPrograms.h"

namespace core {
namespace {

// A square at z = -1 filling the view, in blocks: positions, normals, colours (all one colour),
// texture coordinates, and one float per vertex for an attribute.
class GeometryDrawingTest : public kelvra_draw_test::DrawPixelTest {
protected:
    void SetUp() override {
        DrawPixelTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so this one
        // has to stop by itself before it touches the engine or OpenGL.
        if (IsSkipped() || HasFatalFailure())
            return;
        visitor.SetRenderEngine(engine.get());
        visitor.ApplySettings();
        std::vector<float> data = {-2, -2, -1, 2, -2, -1, 2, 2, -1, -2, 2, -1};
        for (int i = 0; i < 4; ++i)
            data.insert(data.end(), {0, 0, 1});
        for (int i = 0; i < 4; ++i)
            data.insert(data.end(), {0.2f, 0.6f, 1.0f});
        data.insert(data.end(), {0, 0, 1, 0, 1, 1, 0, 1});
        data.insert(data.end(), {0.5f, 0.5f, 0.5f, 0.5f});
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        buffers.vertexBuffer = buffer;
        // Offsets are in bytes: 4 vertices of 3 floats take 48, so normals start at 48, colours at
        // 96 and texture coordinates at 144. Those are 4 x 2 floats, 32 bytes, which puts the
        // attribute at 176. A change to one block moves the offsets after it.
        buffers.normalOffset = 48;
        buffers.colorOffset = 96;
        buffers.colorComponents = 3;
        buffers.texCoordOffsets = oneTexCoordSet;
        buffers.attribOffsets = oneAttribute;
        material = nodes.MakeNode<Material>("Material");
        // Without ambient light a face turned away from the light comes out fully black, which the
        // two-sided test relies on.
        material->ambientIntensity.GetValue() = 0.0f;
    }
    void TearDown() override {
        // A skipped test never made these objects. Otherwise the program, the held arrays and the
        // lights are cleared here, before the base fixture is torn down, because a test may end
        // with them still set.
        if (!IsSkipped()) {
            glDeleteBuffers(1, &buffer);
            if (texture)
                glDeleteTextures(1, &texture);
            glUseProgram(0);
            visitor.ReleaseHeldArrays();
            visitor.GetState().ResetLightsAndClipPlanes();
        }
        DrawPixelTest::TearDown();
    }

    // Draws the square with the whole buffer layout. It does not reset the object's state, so what
    // a test put into the appearance or bound as a texture takes effect.
    void Draw(const GeometrySurface& surface = {}) {
        glClear(GL_COLOR_BUFFER_BIT);
        visitor.GetState().ApplyMaterial();
        visitor.DrawFilledArrays(buffers, surface, [] { glDrawArrays(GL_TRIANGLE_FAN, 0, 4); });
    }

    // A 1 x 1 texture of the given components, bound on unit 0 as a texture node would.
    void BindTexture(int components) {
        // The same bytes serve each format: as RGB they read 1, 0.5, 0, as luminance just 1. The
        // component count, 1 to 4, is the index into the formats; entry 0 is a filler.
        const uint8_t texel[4] = {255, 128, 0, 255};
        const GLenum formats[5] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
        if (!texture)
            glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(formats[components]), 1, 1, 0, formats[components],
                     GL_UNSIGNED_BYTE, texel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        TextureBinding binding;
        binding.name = texture;
        binding.components = components;
        visitor.BindTexture(binding);
    }

    OpenGLRenderVisitor visitor{&registry};
    GLuint buffer = 0;
    GLuint texture = 0;
    const uint32_t oneTexCoordSet[1] = {144};
    // The second offset lies in the middle of the coordinate block. That is enough for a test that
    // reads the array pointers back and draws nothing from them.
    const uint32_t twoTexCoordSets[2] = {144, 160};
    const uint32_t oneAttribute[1] = {176};
    GeometryBuffers buffers;
    SPtr<Material> material;
};

TEST_F(GeometryDrawingTest, VertexColoursColourUnlitAndLitFacesAndEverythingIsPutBack) {
    visitor.GetState().ResetObject();
    Draw();
    EXPECT_CHANNELS_NEAR(Centre(), 0.2f, 0.6f, 1.0f);

    ASSERT_TRUE(visitor.GetState().AddHeadlight());
    visitor.GetState().ResetObject();
    visitor.GetState().GetAppearance().material = material.Get();
    visitor.GetState().GetAppearance().lit = true;
    GeometrySurface surface;
    // Keeps the back face from being culled, so that the reversed winding below still draws
    // something to light.
    surface.solid = false;
    Draw(surface);
    // The colours stand for the diffuse colour, lit head-on.
    EXPECT_CHANNELS_NEAR(Centre(), 0.2f, 0.6f, 1.0f);
    // Clockwise winding turns the square's back to the viewer; two-sided lighting lights it with the
    // normal reversed, away from the headlight.
    surface.ccw = false;
    Draw(surface);
    EXPECT_CHANNELS_NEAR(Centre(), 0.0f, 0.0f, 0.0f);

    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Starting at -1 keeps a query that writes nothing from passing as 0. The winding and
    // two-sided checks matter because the last draw was clockwise and not solid, so it had to
    // change both.
    GLint value = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(0, value);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(GL_CCW, value);
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &value);
    EXPECT_EQ(0, value);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// Filled draws of positions and normals alone leave their arrays on for the next such draw, which only
// points them at its own buffer; any other draw, and the release after each scene, switch them off.
TEST_F(GeometryDrawingTest, PlainDrawsHoldTheirArraysUntilAnotherDrawOrTheRelease) {
    // With no colours, texture coordinates or attributes this layout qualifies for holding the
    // arrays; the fixture's own buffers do not.
    GeometryBuffers plain;
    plain.vertexBuffer = buffer;
    plain.normalOffset = 48;
    ASSERT_TRUE(visitor.GetState().AddHeadlight());
    material->diffuseColor.GetValue() = Color3<float>(1.0f, 0.0f, 0.0f);
    // With the material the square is lit head-on in its diffuse red; without one it is drawn
    // unlit in white. The state is reset each time, so one call's material does not reach the
    // next.
    auto drawPlain = [&](bool lit) {
        glClear(GL_COLOR_BUFFER_BIT);
        visitor.GetState().ResetObject();
        if (lit)
            visitor.GetState().GetAppearance().material = material.Get();
        visitor.GetState().ApplyMaterial();
        visitor.DrawFilledArrays(plain, {}, [] { glDrawArrays(GL_TRIANGLE_FAN, 0, 4); });
    };
    drawPlain(true);
    EXPECT_CHANNELS_NEAR(Centre(), 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    // Unlit, the normals are switched off but the positions stay.
    drawPlain(false);
    EXPECT_CHANNELS_NEAR(Centre(), 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    // The positions were still on from the unlit draw, but the normals have to be switched on
    // again, or the lighting would use a stale normal.
    drawPlain(true);
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));

    // A draw with colours takes the arrays over and puts everything back.
    visitor.GetState().ResetObject();
    Draw();
    EXPECT_CHANNELS_NEAR(Centre(), 0.2f, 0.6f, 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));

    drawPlain(true);
    EXPECT_CHANNELS_NEAR(Centre(), 1.0f, 0.0f, 0.0f);
    // After this no array may stay on and no buffer may stay bound, or later code would read from
    // a buffer it did not choose.
    visitor.ReleaseHeldArrays();
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(GeometryDrawingTest, ColourTexturesReplaceVertexColoursIntensityTexturesDoNot) {
    visitor.GetState().ResetObject();
    BindTexture(3);
    Draw();
    // Multiplied with the vertex colour 0.2, 0.6, 1 the texel would give 0.2, 0.3, 0; the plain
    // texel shows that it replaced the colour.
    EXPECT_CHANNELS_NEAR(Centre(), 1.0f, 0.5f, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    visitor.GetState().ResetObject();
    BindTexture(1);
    Draw();
    // Luminance 1 modulates the vertex colour.
    EXPECT_CHANNELS_NEAR(Centre(), 0.2f, 0.6f, 1.0f);
}

TEST_F(GeometryDrawingTest, TextureCoordinateNodesChooseTheirComponents) {
    auto coordinates3D = nodes.MakeNode<TextureCoordinate3D>("TextureCoordinate3D");
    GeometrySurface surface;
    struct Case {
        const NodeBase* node;
        int size; // 0: no array
    };
    // No node means plain 2D coordinates and a 3D node takes three components. A material is no
    // coordinate node at all, so no array is switched on for it.
    const Case cases[] = {{nullptr, 2}, {coordinates3D.Get(), 3}, {material.Get(), 0}};
    for (const Case& c : cases) {
        visitor.GetState().ResetObject();
        BindTexture(3);
        surface.texCoord = c.node;
        GLint size = 0;
        // The query has to run inside the callback, as the array is off again afterwards. The size
        // is read just when the array is on, so 0 stands for no array.
        visitor.DrawFilledArrays(buffers, surface, [&] {
            if (glIsEnabled(GL_TEXTURE_COORD_ARRAY))
                glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &size);
        });
        EXPECT_EQ(c.size, size);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    }
}

TEST_F(GeometryDrawingTest, MultiTextureCoordinatesGoToTheirUnitsTheLastChildServingTheRest) {
    // Each child gets one point so that neither counts as empty. The children differ in
    // components, 2 and 3, which shows in the sizes read back which child served a unit.
    auto flat = nodes.MakeNode<TextureCoordinate>("TextureCoordinate");
    flat->point.GetValue() = {Vec2<float>(0, 0)};
    auto deep = nodes.MakeNode<TextureCoordinate3D>("TextureCoordinate3D");
    deep->point.GetValue() = {Vec3<float>(0, 0, 0)};
    auto multi = nodes.MakeNode<MultiTextureCoordinate>("MultiTextureCoordinate");
    multi->texCoord.AddNode(flat.Get());
    multi->texCoord.AddNode(deep.Get());
    buffers.texCoordOffsets = twoTexCoordSets;
    visitor.GetState().ResetObject();
    OpenGLDrawState::Appearance& appearance = visitor.GetState().GetAppearance();
    // Set by hand in place of real textures: three units are in use but there are two children, so
    // the third unit has none of its own.
    appearance.multiTexture = true;
    appearance.unitsBound = 3;
    appearance.texCoordSets = 3;
    GeometrySurface surface;
    surface.texCoord = multi.Get();
    std::vector<std::pair<GLint, GLint>> seen; // size, offset per unit
    visitor.DrawFilledArrays(buffers, surface, [&] {
        for (GLenum unit = 0; unit < 3; ++unit) {
            // Array queries answer for the selected client unit. The loop leaves unit 2 selected,
            // so the visitor must select each unit itself when it switches the arrays off.
            glClientActiveTexture(GL_TEXTURE0 + unit);
            GLint size = 0;
            glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &size);
            void* pointer = nullptr;
            glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
            seen.emplace_back(size, static_cast<GLint>(reinterpret_cast<uintptr_t>(pointer)));
        }
    });
    // With a buffer bound the pointer is a byte offset into it. Unit 2 repeats the size and offset
    // of unit 1, the last child's.
    EXPECT_EQ((std::vector<std::pair<GLint, GLint>>{{2, 144}, {3, 160}, {3, 160}}), seen);
    for (GLenum unit = 0; unit < 3; ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << unit;
    }
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GL_TEXTURE0, active);
}

TEST_F(GeometryDrawingTest, LinesAndPointsDrawUnlitInTheirOwnColours) {
    // Two end points, then two blue colours, which start after 6 floats, at byte 24. The first
    // draw leaves the colour offset unset and so takes the material's emissive red.
    const float line[] = {-2, 0, -1, 2, 0, -1, 0, 0, 1, 0, 0, 1};
    GLuint lineBuffer = 0;
    glGenBuffers(1, &lineBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(line), line, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GeometryBuffers lines;
    lines.vertexBuffer = lineBuffer;
    auto properties = nodes.MakeNode<LineProperties>("LineProperties");
    properties->linewidthScaleFactor.GetValue() = 3.0f;
    material->emissiveColor.GetValue() = Color3<float>(1, 0, 0);
    visitor.GetState().ResetObject();
    visitor.GetState().GetAppearance().material = material.Get();
    visitor.GetState().GetAppearance().lineProperties = properties.Get();
    // Switched on beforehand to prove two things: the line is still drawn unlit, and lighting is
    // on again afterwards.
    glEnable(GL_LIGHTING);
    visitor.DrawLineArrays(lines, nullptr, [] { glDrawArrays(GL_LINES, 0, 2); });
    EXPECT_CHANNELS_NEAR(Centre(), 1, 0, 0);
    // The line lies on the boundary of two rows; a line of width 1 would cover one of them.
    EXPECT_CHANNELS_NEAR(WindowPixel(kWidth / 2, kHeight / 2 - 1), 1, 0, 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    // Colours per vertex win over the material, texture or not.
    lines.colorOffset = 24;
    glClear(GL_COLOR_BUFFER_BIT);
    visitor.DrawLineArrays(lines, nullptr, [] { glDrawArrays(GL_LINES, 0, 2); });
    EXPECT_CHANNELS_NEAR(Centre(), 0, 0, 1);

    auto points = nodes.MakeNode<PointProperties>("PointProperties");
    points->pointSize.GetValue() = 5.0f;
    GeometryBuffers point;
    point.vertexBuffer = lineBuffer;
    glClear(GL_COLOR_BUFFER_BIT);
    // The line's first point, moved to the middle.
    glMatrixMode(GL_MODELVIEW);
    // The first point is at x = -2, so moving by 2 puts it at x = 0. Its size of 5 covers two
    // pixels on either side of the middle one, which is why the pixel at +2 is red too.
    glLoadIdentity();
    glTranslatef(2, 0, 0);
    visitor.DrawPointArrays(point, points.Get(), nullptr, [] { glDrawArrays(GL_POINTS, 0, 1); });
    EXPECT_CHANNELS_NEAR(Centre(), 1, 0, 0);
    EXPECT_CHANNELS_NEAR(WindowPixel(kWidth / 2 + 2, kHeight / 2), 1, 0, 0);
    // Lighting was still on after the first line but is off by now, so code that follows a point
    // draw cannot count on finding it on.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    glDeleteBuffers(1, &lineBuffer);
}

// Passes the attribute on unchanged, and the fragment shader writes it as red, so the pixel shows
// which value reached the shader.
const char* const kAttributeVertex = R"(#version 120
attribute float shade;
varying float shown;
void main() {
    shown = shade;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";
const char* const kAttributeFragment = R"(#version 120
varying float shown;
void main() { gl_FragColor = vec4(shown, 0.0, 0.0, 1.0); }
)";

// The buffers hold a single attribute offset, 176. It must go to the second node, since the first
// has no values; if the empty node used it up, shade would have no data and the square would not
// come out at 0.5 red.
TEST_F(GeometryDrawingTest, AnEmptyAttributeNodeTakesNoBufferEntry) {
    auto shader = nodes.MakeComposedShader(kAttributeVertex, kAttributeFragment);
    ComposedShaderRenderCacheOpenGL cache(*shader, engine->GetBackend());
    ASSERT_TRUE(cache.IsLinked()) << nodes.TakeLog();
    auto empty = nodes.MakeNode<FloatVertexAttribute>("FloatVertexAttribute");
    empty->GetNameField().GetValue() = "unused";
    auto shade = nodes.MakeNode<FloatVertexAttribute>("FloatVertexAttribute");
    shade->GetNameField().GetValue() = "shade";
    shade->numComponents.GetValue() = 1;
    shade->value.GetValue() = {0.5f, 0.5f, 0.5f, 0.5f};
    MFGenericNode attrib(nullptr);
    attrib.AddNode(empty.Get());
    attrib.AddNode(shade.Get());
    GeometrySurface surface;
    surface.attrib = &attrib;

    visitor.GetState().ResetObject();
    glUseProgram(cache.GetProgram());
    // Selecting the program in OpenGL is not enough: the draw state is told as well, so that the
    // visitor knows a shader is in use.
    visitor.GetState().SetProgram(cache.GetProgram());
    Draw(surface);
    EXPECT_CHANNELS_NEAR(Centre(), 0.5f, 0.0f, 0.0f);
    const GLint location = glGetAttribLocation(cache.GetProgram(), "shade");
    // Starts at 1, so the check passes just when the query really reports the array as off.
    GLint enabled = 1;
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(0, enabled);
    // The cache goes out of scope at the end of the test, so the draw state must not keep its
    // program's name.
    visitor.GetState().SetProgram(0);
    attrib.Clear();
}

} // namespace
} // namespace core
