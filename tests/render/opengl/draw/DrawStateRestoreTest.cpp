// What a shape's drawing changes in GL must be put back when the shape is done: anything that passes to
// the next shape, or past a pass that draws shapes (the shadow depth pass), shows in the wrong place.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "io/SceneReaders.h"
#include "nodes/appearance/Shape.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"

namespace core {
namespace {

// The state a shape's drawing touches, by name, as GL reports it.
using DrawStateSnapshot = std::map<std::string, std::vector<float>>;

// Every value goes in as a vector of floats, so flags, enums and 16-element matrices compare with
// the same operator. The map keys depend only on the unit count, so two snapshots taken with the
// same count hold the same names.
DrawStateSnapshot TakeDrawStateSnapshot(int units) {
    DrawStateSnapshot out;
    auto integer = [&](const char* name, GLenum what) {
        GLint value = 0;
        glGetIntegerv(what, &value);
        out[name] = {static_cast<float>(value)};
    };
    auto enabled = [&](const std::string& name, GLenum what) { out[name] = {glIsEnabled(what) ? 1.0f : 0.0f}; };
    GLint active = GL_TEXTURE0;
    GLint clientActive = GL_TEXTURE0;
    // Read before the loop below, which moves both selectors; read later they would report the
    // last unit looked at, not what the draw left.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActive);
    out["active texture"] = {static_cast<float>(active - GL_TEXTURE0)};
    out["client active texture"] = {static_cast<float>(clientActive - GL_TEXTURE0)};
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    out["matrix mode"] = {static_cast<float>(mode)};
    for (int unit = 0; unit < units; ++unit) {
        const std::string u = "unit " + std::to_string(unit) + " ";
        // Texture enables, environment and matrix belong to the active texture unit, while the
        // coordinate array flag belongs to the client active one. Both selectors must move
        // together, or a unit's entries would mix the state of two units.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        enabled(u + "2D", GL_TEXTURE_2D);
        enabled(u + "cube map", GL_TEXTURE_CUBE_MAP);
        enabled(u + "3D", GL_TEXTURE_3D);
        enabled(u + "gen S", GL_TEXTURE_GEN_S);
        enabled(u + "gen T", GL_TEXTURE_GEN_T);
        enabled(u + "gen R", GL_TEXTURE_GEN_R);
        enabled(u + "gen Q", GL_TEXTURE_GEN_Q);
        enabled(u + "coordinate array", GL_TEXTURE_COORD_ARRAY);
        GLint env = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        out[u + "env mode"] = {static_cast<float>(env)};
        std::vector<float> matrix(16);
        glGetFloatv(GL_TEXTURE_MATRIX, matrix.data());
        out[u + "texture matrix"] = matrix;
    }
    // Taking a snapshot must leave the state as it found it. Without these two calls the shape
    // would be drawn with the last unit selected, and the first snapshot would not describe what
    // the draw started from.
    glActiveTexture(static_cast<GLenum>(active));
    glClientActiveTexture(static_cast<GLenum>(clientActive));
    integer("program", GL_CURRENT_PROGRAM);
    integer("array buffer", GL_ARRAY_BUFFER_BINDING);
    integer("vertex array object", GL_VERTEX_ARRAY_BINDING);
    integer("front face", GL_FRONT_FACE);
    integer("two-sided lighting", GL_LIGHT_MODEL_TWO_SIDE);
    integer("fog coordinate source", GL_FOG_COORDINATE_SOURCE);
    enabled("vertex array", GL_VERTEX_ARRAY);
    enabled("normal array", GL_NORMAL_ARRAY);
    enabled("colour array", GL_COLOR_ARRAY);
    enabled("fog coordinate array", GL_FOG_COORDINATE_ARRAY);
    enabled("colour material", GL_COLOR_MATERIAL);
    enabled("polygon stipple", GL_POLYGON_STIPPLE);
    enabled("line stipple", GL_LINE_STIPPLE);
    return out;
}

class DrawStateRestoreTest : public kelvra_draw_test::DrawPixelTest {
protected:
    void SetUp() override {
        DrawPixelTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested again here before the visitor touches the engine or GL.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterSceneReaders(nodes.registry);
        visitor.SetRenderEngine(engine.get());
        visitor.ApplySettings();
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        // Snapshots cover one to four units: 8 reported units give 4, and a query that leaves the
        // value alone gives 1.
        m_units = std::clamp(units, 1, 4);
    }
    void TearDown() override {
        // The visitor's arrays, lights and clip planes are let go before the base TearDown runs,
        // and none of this is done for a skipped test, whose SetUp left before setting the visitor
        // up.
        if (!IsSkipped()) {
            visitor.ReleaseHeldArrays();
            visitor.GetState().ResetLightsAndClipPlanes();
            glUseProgram(0);
        }
        DrawPixelTest::TearDown();
    }

    // Reads the world and draws each of its top-level shapes alone, checking after each one that the
    // state it touched is as it was before it.
    void ExpectEachShapeRestores(const std::string& body) {
        // Starts each call from an empty world, so shapes from an earlier call are not drawn and
        // checked again.
        nodes.world->GetChildren().Clear();
        // On a parse failure the assertion ends this helper, not the calling test, and the
        // registry's log is printed as the reason.
        ASSERT_TRUE(nodes.registry.CreateSceneFromString("#VRML V2.0 utf8\n" + body, &nodes.world->GetChildren(),
                                                         "", "VRML", false))
            << nodes.registry.GetLogText();
        const MFGenericNode& shapes = nodes.world->GetChildren();
        for (uint64_t i = 0; i < shapes.GetCount(); ++i) {
            const NodeBase* shape = shapes.GetNode(i);
            const std::string name = shape->GetName();
            // Taken anew for each shape, so a difference is reported under the name of the shape
            // that caused it. A state left behind by one shape becomes the starting point of the
            // next and is not reported twice.
            const DrawStateSnapshot before = TakeDrawStateSnapshot(m_units);
            visitor.DrawObject(*shape, Matrix4<float>::Identity());
            // Position and normal arrays pass on to the next plain draw by design, until the release
            // that ends each scene (GeometryDrawingTest checks that hand-over).
            visitor.ReleaseHeldArrays();
            // The mode is set before the second snapshot, so a matrix mode left by the draw does
            // not count as a difference, and the next shape starts in model-view mode too.
            glMatrixMode(GL_MODELVIEW);
            const DrawStateSnapshot after = TakeDrawStateSnapshot(m_units);
            // Walks all the entries without stopping at the first mismatch, so one run names each
            // state that a shape left changed.
            for (const auto& [what, value] : before)
                EXPECT_EQ(value, after.at(what)) << name << ": " << what;
            EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError()) << name;
        }
    }

    OpenGLRenderVisitor visitor{&registry};
    // Number of texture units each snapshot reads; SetUp sets it from the GL limit.
    int m_units = 1;
};

const char* const kDrawRestoreFaces = "geometry IndexedFaceSet { coord Coordinate { point [-1 -1 -2, 1 -1 -2, 1 1 -2, "
                                      "-1 1 -2] } coordIndex [0 1 2 3] texCoord TextureCoordinate { point [0 0, 1 0, "
                                      "1 1, 0 1] } }";

std::string DrawRestoreShape(const std::string& name, const std::string& appearance,
                             const std::string& geometry = kDrawRestoreFaces) {
    // The DEF name is what the failure messages print. The closing newline lets several shapes be
    // joined with + into one scene text.
    return "DEF " + name + " Shape { appearance Appearance { " + appearance + " } " + geometry + " }\n";
}

// Four texels of three components each. The trailing space lets another appearance field follow
// directly.
const char* const kDrawRestoreTexture = "texture PixelTexture { image 2 2 3 0xFF0000 0x00FF00 0x0000FF 0xFFFFFF } ";

// The cases go from a plain texture to a texture matrix other than identity, generated coordinates
// in place of an array, and two textures at once. The second texture's unit is compared only where
// GL reports at least two units.
TEST_F(DrawStateRestoreTest, TexturesAndTheirTransformsArePutBack) {
    ExpectEachShapeRestores(
        DrawRestoreShape("Textured", std::string("material Material { } ") + kDrawRestoreTexture) +
        DrawRestoreShape("Transformed", std::string(kDrawRestoreTexture) +
                                            "textureTransform TextureTransform { scale 2 3 rotation 0.5 }") +
        DrawRestoreShape("Generated", kDrawRestoreTexture,
                         "geometry IndexedFaceSet { coord Coordinate { point [-1 -1 -2, 1 -1 -2, 1 1 -2] } "
                         "coordIndex [0 1 2] texCoord TextureCoordinateGenerator { mode \"SPHERE\" } }") +
        DrawRestoreShape("Multi", "texture MultiTexture { mode [\"MODULATE\" \"ADD\"] texture [ "
                                  "PixelTexture { image 1 1 3 0xFF0000 } PixelTexture { image 1 1 3 0x00FF00 } ] }"));
}

// Hatches are drawn over a material, over a texture and without fill. The coloured face adds
// per-vertex colours, reversed winding and two visible sides, which bear on the colour array,
// front face and two-sided lighting entries; the line set adds a line type and width.
TEST_F(DrawStateRestoreTest, HatchesColoursAndWindingArePutBack) {
    ExpectEachShapeRestores(
        DrawRestoreShape("Hatched", "material Material { } fillProperties FillProperties { hatchStyle 3 }") +
        DrawRestoreShape("HatchedOverTexture", std::string(kDrawRestoreTexture) +
                                                   "fillProperties FillProperties { hatchStyle 5 }") +
        DrawRestoreShape("HatchOnly", "fillProperties FillProperties { filled FALSE hatchStyle 2 }") +
        DrawRestoreShape("Coloured", "material Material { ambientIntensity 0.5 }",
                         "geometry IndexedFaceSet { solid FALSE ccw FALSE coord Coordinate { point [-1 -1 -2, "
                         "1 -1 -2, 1 1 -2] } coordIndex [0 1 2] color Color { color [1 0 0, 0 1 0, 0 0 1] } }") +
        DrawRestoreShape("Lines", "lineProperties LineProperties { linetype 2 linewidthScaleFactor 3 }",
                         "geometry IndexedLineSet { coord Coordinate { point [-1 -1 -2, 1 1 -2] } coordIndex [0 1] }"));
}

} // namespace
} // namespace core
