/*
 * Builds GLSL programs from ComposedShader and ProgramShader nodes in a live GL context and checks
 * the link result, the log, the uniforms and the drawn pixels. Constructing a render cache
 * compiles the stages and uploads the field values the nodes hold by then, so the tests fill in
 * the fields first. Later changes go through SetField on a node whose shader owns the cache: that
 * marks the field, and the next Activate uploads it or rebuilds the program. Activate also takes
 * the per-frame values, such as matrices, lights and fog, from the shared frame member. Results
 * are read either as the centre pixel after DrawQuad or directly from the program with
 * glGetUniform.
 */
#include <cmath>
#include <string>

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/Fog.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/appearance/ShaderPart.h"
#include "nodes/appearance/ShaderProgram.h"
#include "render/opengl/draw/DrawState.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/ShaderPrograms.h"
#include "services/net/DownloadManager.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace core {
namespace {

const char* const kVertex = R"(#version 120
uniform mat4 kel_ModelViewMatrix;
uniform mat4 kel_ProjectionMatrix;
void main() { gl_Position = kel_ProjectionMatrix * kel_ModelViewMatrix * gl_Vertex; }
)";

const char* const kTintFragment = R"(#version 120
uniform vec3 tint;
void main() { gl_FragColor = vec4(tint, 1.0); }
)";

const char* const kBrokenFragment = "#version 120\nvoid main() { gl_FragColor = undeclared; }\n";

class ShaderProgramsTest : public kelvra_draw_test::DrawPixelTest {
protected:
    // A skipped test may have stopped before GL was usable, so no GL call is made for it.
    // Otherwise the program is unbound first: GL only flags a program for deletion while it is
    // still current.
    void TearDown() override {
        if (!IsSkipped())
            glUseProgram(0);
        DrawPixelTest::TearDown();
    }

    // The shader text itself is the url entry, so no file or download is involved in tests that
    // use this helper.
    SPtr<ShaderPart> Part(const char* type, const char* source) {
        auto part = nodes.MakeNode<ShaderPart>("ShaderPart");
        part->type.GetValue() = type;
        part->url.GetValue().push_back(UrlEntry(source));
        return part;
    }
    SPtr<ShaderProgram> Program(const char* type, const char* source) {
        auto program = nodes.MakeNode<ShaderProgram>("ShaderProgram");
        program->type.GetValue() = type;
        program->url.GetValue().push_back(UrlEntry(source));
        return program;
    }
    SPtr<ComposedShader> Composed(const char* fragment) {
        auto shader = nodes.MakeNode<ComposedShader>("ComposedShader");
        shader->GetLanguageField().GetValue() = "GLSL";
        shader->parts.AddNode(Part("VERTEX", kVertex).Get());
        shader->parts.AddNode(Part("FRAGMENT", fragment).Get());
        return shader;
    }
    // The cast is unchecked. T has to match the FieldCode the field was added with, for example
    // SF<Color3<float>> for SFColor, and the name must exist on the node because the index is used
    // as it comes.
    template <class T> static T& Field(NodeBase& node, const char* name) {
        return static_cast<T&>(*node.GetField(node.GetFieldIndex(name)));
    }
    // Reads a uniform back as floats. The count must cover the whole uniform, 16 for a mat4,
    // because GL writes all its components whatever the size of the vector; for an array, name one
    // element, such as "pairs[1]". A location of -1 also results when the linker drops a uniform
    // that does not affect the output, which is why the test shaders add their uniforms into the
    // colour. The -99 filler makes a value that was never written stand out.
    static std::vector<float> Uniform(GLuint program, const char* name, int count) {
        std::vector<float> values(static_cast<size_t>(count), -99.0f);
        const GLint location = glGetUniformLocation(program, name);
        EXPECT_NE(-1, location) << name;
        if (location != -1)
            glGetUniformfv(program, location, values.data());
        return values;
    }

    std::string Log() { return nodes.TakeLog(); }
    ShaderFrameState frame;
};

TEST_F(ShaderProgramsTest, ComposedShaderDrawsWithItsFieldsAndUploadsChangesOnActivation) {
    auto shader = Composed(kTintFragment);
    ASSERT_TRUE(shader->AddInputOutputField(FieldCode::SFColor, "tint"));
    Field<SF<Color3<float>>>(*shader, "tint").GetValue() = Color3<float>(1, 0.5f, 0);
    ComposedShaderRenderCacheOpenGL cache(*shader, engine->GetBackend());
    ASSERT_TRUE(cache.IsLinked()) << Log();
    EXPECT_TRUE(shader->GetIsValidField().GetValue());
    EXPECT_TRUE(shader->GetIsSelectedField().GetValue());
    cache.Activate(*shader, frame);
    DrawQuad(-1.0f);
    EXPECT_CHANNELS_NEAR(Centre(), 1.0f, 0.5f, 0.0f);

    // A route's value marks the field; the next activation uploads it.
    shader->SetRenderCache(nullptr);
    // The node takes ownership through the unique_ptr, and the raw pointer remains usable only
    // while the node keeps this cache. The cache has to be attached to the node, unlike the one on
    // the stack above, for SetField to mark the field in it.
    auto* raw = new ComposedShaderRenderCacheOpenGL(*shader, engine->GetBackend());
    shader->SetRenderCache(std::unique_ptr<ComposedShaderRenderCache>(raw));
    SF<Color3<float>> value(Color3<float>(0, 0, 1));
    shader->SetField(shader->GetFieldIndex("tint"), &value);
    raw->Activate(*shader, frame);
    DrawQuad(-1.0f);
    EXPECT_CHANNELS_NEAR(Centre(), 0.0f, 0.0f, 1.0f);
    // Activation clears the mark along with the upload, so an unchanged field is not left pending.
    EXPECT_FALSE(shader->GetRenderCache()->changedFields.IsMarked(shader->GetFieldIndex("tint")));
}

TEST_F(ShaderProgramsTest, AStageThatDoesNotCompileLeavesTheProgramInvalid) {
    auto composed = Composed(kBrokenFragment);
    ComposedShaderRenderCacheOpenGL composedCache(*composed, engine->GetBackend());
    EXPECT_FALSE(composedCache.IsLinked());
    // A program object exists even though the build failed, so a nonzero name does not mean that
    // the program can be used; IsLinked tells that.
    EXPECT_NE(0u, composedCache.GetProgram());
    EXPECT_FALSE(composed->GetIsValidField().GetValue());
    EXPECT_NE(std::string::npos, Log().find("WARNING: FRAGMENT Shader Compile Error: "));

    // A vertex stage alone would link; the failed fragment stage still makes the program invalid.
    auto shader = nodes.MakeNode<ProgramShader>("ProgramShader");
    shader->GetLanguageField().GetValue() = "GLSL";
    // Set to true beforehand so that the check below proves the failed build writes false, and
    // does not just find a default value.
    shader->GetIsValidField().GetValue() = true;
    shader->programs.AddNode(Program("VERTEX", kVertex).Get());
    shader->programs.AddNode(Program("FRAGMENT", kBrokenFragment).Get());
    ProgramShaderRenderCacheOpenGL cache(*shader, engine->GetBackend());
    EXPECT_FALSE(cache.IsLinked());
    EXPECT_FALSE(shader->GetIsValidField().GetValue());
    EXPECT_FALSE(shader->GetIsSelectedField().GetValue());
    EXPECT_NE(std::string::npos, Log().find("WARNING: FRAGMENT Shader Compile Error: "));
    // Nothing is made current for an invalid program.
    glUseProgram(0);
    cache.Activate(frame);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(0, current);
}

// The program declares none of the kel_ uniforms and takes its position from ftransform, so this
// also covers activation when those uniforms are absent.
TEST_F(ShaderProgramsTest, GeometryStagesBuildAsCoreGeometryShaders) {
    const char* vertex = "#version 150 compatibility\nvoid main() { gl_Position = ftransform(); }\n";
    const char* geometry = R"(#version 150 compatibility
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() {
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
)";
    const char* fragment = "#version 150 compatibility\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
    auto shader = nodes.MakeNode<ProgramShader>("ProgramShader");
    shader->GetLanguageField().GetValue() = "GLSL";
    auto stage = Program("GEOMETRY", geometry);
    // An unknown primitive name is reported in the log but does not stop the build: the layout
    // qualifiers in the source state the primitive types themselves.
    stage->geometryInputType.GetValue() = "QUADS";
    shader->programs.AddNode(Program("VERTEX", vertex).Get());
    shader->programs.AddNode(stage.Get());
    shader->programs.AddNode(Program("FRAGMENT", fragment).Get());
    ProgramShaderRenderCacheOpenGL cache(*shader, engine->GetBackend());
    ASSERT_TRUE(cache.IsLinked()) << Log();
    EXPECT_TRUE(shader->GetIsValidField().GetValue());
    EXPECT_NE(std::string::npos, Log().find("CONTENT: Unknown geometryInputType in ProgramShader: QUADS"));
    cache.Activate(frame);
    DrawQuad(-1.0f);
    EXPECT_CHANNELS_NEAR(Centre(), 0.0f, 1.0f, 0.0f);
}

TEST_F(ShaderProgramsTest, AUrlThatIsNoGLSLTextIsFetchedAsAFile) {
    DownloadManager downloads(&nodes.registry);
    // The registry is given the address of a local object, so it is reset to null at the end of
    // the test, before that object is destroyed.
    nodes.registry.SetDownloadManager(&downloads);
    // The process id keeps test runs that overlap on one machine from sharing a file.
    const std::string path = "/tmp/kelvra_draw_shader_" + std::to_string(getpid()) + ".glsl";
    {
        // The inner scope closes the stream, so the text is completely written before the cache
        // reads the file.
        std::ofstream out(path);
        out << kTintFragment;
    }
    // The path goes where shader text could stand. It fails to compile as GLSL, and only then is
    // it fetched and its content compiled.
    auto shader = nodes.MakeComposedShader(kVertex, path.c_str());
    ASSERT_TRUE(shader->AddInputOutputField(FieldCode::SFColor, "tint"));
    Field<SF<Color3<float>>>(*shader, "tint").GetValue() = Color3<float>(1, 1, 0);
    {
        ComposedShaderRenderCacheOpenGL cache(*shader, engine->GetBackend());
        EXPECT_TRUE(cache.IsLinked());
        // The failed first attempt leaves nothing in the log of the good one.
        EXPECT_EQ("", Log());
        cache.Activate(*shader, frame);
        DrawQuad(-1.0f);
        EXPECT_CHANNELS_NEAR(Centre(), 1.0f, 1.0f, 0.0f);
    }
    // A second entry is never tried.
    auto missing = nodes.MakeComposedShader(kVertex, "/tmp/kelvra_draw_no_such_shader.glsl");
    // Node 1 is the fragment part. The entry added here is valid GLSL, so the program would link
    // if the loader moved on from the missing file to the next url.
    static_cast<ShaderPart*>(missing->parts.GetNode(1))->url.GetValue().push_back(UrlEntry(kTintFragment));
    ComposedShaderRenderCacheOpenGL cache(*missing, engine->GetBackend());
    EXPECT_FALSE(cache.IsLinked());
    EXPECT_NE(std::string::npos, Log().find("WARNING: FRAGMENT Shader Compile Error: "));
    std::remove(path.c_str());
    nodes.registry.SetDownloadManager(nullptr);
}

TEST_F(ShaderProgramsTest, OnlyTheLanguageGLSLIsBuilt) {
    // The comparison is exact: lower case and a trailing space are refused just like another
    // language.
    for (const char* language : {"glsl", "GLSL ", "HLSL"}) {
        auto program = nodes.MakeNode<ProgramShader>("ProgramShader");
        program->GetLanguageField().GetValue() = language;
        program->programs.AddNode(Program("VERTEX", kVertex).Get());
        ProgramShaderRenderCacheOpenGL programCache(*program, engine->GetBackend());
        // No program object is created at all here, in contrast to a stage that fails to compile,
        // which leaves a nonzero name.
        EXPECT_EQ(0u, programCache.GetProgram());
        // The log is kept in a variable so that both searches look at the same text. The two node
        // types word the message differently: ProgramShader logs it without the "CONTENT: " prefix
        // that ComposedShader adds.
        const std::string log = Log();
        EXPECT_NE(std::string::npos, log.find("Unsupported shading language: " + std::string(language))) << log;
        EXPECT_EQ(std::string::npos, log.find("CONTENT: ")) << log;

        auto composed = Composed(kTintFragment);
        composed->GetLanguageField().GetValue() = language;
        ComposedShaderRenderCacheOpenGL composedCache(*composed, engine->GetBackend());
        EXPECT_EQ(0u, composedCache.GetProgram());
        EXPECT_NE(std::string::npos, Log().find("CONTENT: Unsupported shading language: " + std::string(language)));
    }
}

TEST_F(ShaderProgramsTest, ProgramShaderRebuildsForANewUrlAndSetsNoUniformThatTime) {
    auto shader = nodes.MakeNode<ProgramShader>("ProgramShader");
    shader->GetLanguageField().GetValue() = "GLSL";
    auto fragment = Program("FRAGMENT", kTintFragment);
    // For a ProgramShader the uniform fields belong to the stage node, not to the shader node.
    // Changes are therefore tracked per stage, here in fragmentChangedFields of the cache that the
    // parent shader owns.
    ASSERT_TRUE(fragment->AddInputOutputField(FieldCode::SFColor, "tint"));
    Field<SF<Color3<float>>>(*fragment, "tint").GetValue() = Color3<float>(0, 1, 0);
    shader->programs.AddNode(Program("VERTEX", kVertex).Get());
    shader->programs.AddNode(fragment.Get());
    auto* cache = new ProgramShaderRenderCacheOpenGL(*shader, engine->GetBackend());
    shader->SetRenderCache(std::unique_ptr<ProgramShaderRenderCache>(cache));
    ASSERT_TRUE(cache->IsLinked()) << Log();
    cache->Activate(frame);
    DrawQuad(-1.0f);
    EXPECT_CHANNELS_NEAR(Centre(), 0.0f, 1.0f, 0.0f);

    // A changed fragment field is uploaded alone.
    SF<Color3<float>> red(Color3<float>(1, 0, 0));
    fragment->SetField(fragment->GetFieldIndex("tint"), &red);
    EXPECT_TRUE(cache->fragmentChangedFields.IsMarked(fragment->GetFieldIndex("tint")));
    cache->Activate(frame);
    DrawQuad(-1.0f);
    EXPECT_CHANNELS_NEAR(Centre(), 1.0f, 0.0f, 0.0f);

    // A new url rebuilds the program at the next activation, which then sets nothing else.
    MFURL url(nullptr, {UrlEntry(kTintFragment)});
    // Index 1 is the stage's url field. Setting it only marks the field; the program stays as it
    // was until Activate, so the name read on the next line is still the old one.
    fragment->SetField(1, &url);
    const GLuint before = cache->GetProgram();
    frame.modelView.Translate(0, 0, -50); // would move the quad out of view if it were uploaded
    cache->Activate(frame);
    EXPECT_TRUE(cache->IsLinked());
    EXPECT_NE(before, cache->GetProgram());
    EXPECT_FALSE(cache->fragmentChangedFields.IsMarked(1));
    DrawQuad(-1.0f);
    EXPECT_CHANNELS_NEAR(Centre(), 1.0f, 0.0f, 0.0f);

    // A release drops the program; the next activation builds it again.
    cache->Release();
    EXPECT_EQ(0u, cache->GetProgram());
    cache->Activate(frame);
    EXPECT_TRUE(cache->IsLinked());
}

TEST_F(ShaderProgramsTest, SamplerFieldsKeepTheirUnitsUntilTheProgramIsBuiltAgain) {
    const char* fragment = R"(#version 120
uniform sampler2D first;
uniform sampler2D second;
void main() { gl_FragColor = texture2D(first, vec2(0.5)) + texture2D(second, vec2(0.5)); }
)";
    auto shader = nodes.MakeNode<ProgramShader>("ProgramShader");
    shader->GetLanguageField().GetValue() = "GLSL";
    auto stage = Program("FRAGMENT", fragment);
    // Units follow the order in which the fields were added: "second" gets unit 0 and "first" gets
    // unit 1. The shader declares the samplers the other way round, which is also their
    // alphabetical order, so the checks tell field order apart from both.
    ASSERT_TRUE(stage->AddInputOutputField(FieldCode::SFNode, "second"));
    ASSERT_TRUE(stage->AddInputOutputField(FieldCode::SFNode, "first"));
    auto a = nodes.MakeNode<ImageTexture>("ImageTexture");
    auto b = nodes.MakeNode<ImageTexture>("ImageTexture");
    Field<SFGenericNode>(*stage, "second").SetNode(a.Get());
    Field<SFGenericNode>(*stage, "first").SetNode(b.Get());
    shader->programs.AddNode(Program("VERTEX", kVertex).Get());
    shader->programs.AddNode(stage.Get());
    auto* cache = new ProgramShaderRenderCacheOpenGL(*shader, engine->GetBackend());
    shader->SetRenderCache(std::unique_ptr<ProgramShaderRenderCache>(cache));
    ASSERT_TRUE(cache->IsLinked()) << Log();
    // The position in GetTextures is the texture unit: entry 0 holds the texture for unit 0.
    ASSERT_EQ(2u, cache->GetTextures().size());
    EXPECT_EQ(a.Get(), cache->GetTextures()[0]);
    EXPECT_EQ(b.Get(), cache->GetTextures()[1]);
    GLint unit = -1;
    glGetUniformiv(cache->GetProgram(), glGetUniformLocation(cache->GetProgram(), "first"), &unit);
    EXPECT_EQ(1, unit);

    // A new texture in a field takes the field's unit.
    auto c = nodes.MakeNode<ImageTexture>("ImageTexture");
    SFGenericNode value(nullptr);
    value.SetNode(c.Get());
    stage->SetField(stage->GetFieldIndex("second"), &value);
    // The entry is replaced in place. The list stays at two textures and the sampler uniform needs
    // no new value, since the unit does not change.
    cache->Activate(frame);
    ASSERT_EQ(2u, cache->GetTextures().size());
    EXPECT_EQ(c.Get(), cache->GetTextures()[0]);

    // A node that is no texture is refused each time it is uploaded.
    auto material = nodes.MakeNode<Material>("Material");
    value.SetNode(material.Get());
    stage->SetField(stage->GetFieldIndex("second"), &value);
    cache->Activate(frame);
    EXPECT_NE(std::string::npos, Log().find("Illegal node type used in shader"));
    // The refused node does not disturb the unit: the last valid texture, c, stays there although
    // the field now holds the material.
    EXPECT_EQ(c.Get(), cache->GetTextures()[0]);

    // The map goes with the program: a rebuild hands out the units afresh, in upload order.
    value.SetNode(a.Get());
    // The field gets a texture again before the rebuild, because the material would be refused
    // there too and would not receive a unit.
    stage->SetField(stage->GetFieldIndex("second"), &value);
    cache->Release();
    cache->Activate(frame);
    ASSERT_EQ(2u, cache->GetTextures().size());
    EXPECT_EQ(a.Get(), cache->GetTextures()[0]);
    glGetUniformiv(cache->GetProgram(), glGetUniformLocation(cache->GetProgram(), "second"), &unit);
    EXPECT_EQ(0, unit);
}

// Fields of one type can reach the shader in different forms. Of the two SFRotation fields,
// mat4Turn arrives as a 4 x 4 matrix and turn as axis and angle; of the two MFFloat fields, the
// one with 16 values arrives as a mat4 and the one with 15 as a float array.
TEST_F(ShaderProgramsTest, FieldTypesBecomeTheirUniformForms) {
    const char* fragment = R"(#version 120
uniform mat4 mat4Turn;
uniform vec4 turn;
uniform float mat4Short[15];
uniform mat4 mat4Full;
uniform float time;
uniform int count;
uniform vec2 pairs[2];
void main() {
    gl_FragColor = mat4Turn[0] + turn + vec4(mat4Short[14]) + mat4Full[3] + vec4(time)
        + vec4(float(count)) + vec4(pairs[1], 0.0, 0.0);
}
)";
    auto shader = Composed(fragment);
    shader->AddInputOutputField(FieldCode::SFRotation, "mat4Turn");
    shader->AddInputOutputField(FieldCode::SFRotation, "turn");
    shader->AddInputOutputField(FieldCode::MFFloat, "mat4Short");
    shader->AddInputOutputField(FieldCode::MFFloat, "mat4Full");
    shader->AddInputOutputField(FieldCode::SFTime, "time");
    shader->AddInputOutputField(FieldCode::SFInt32, "count");
    shader->AddInputOutputField(FieldCode::MFVec2f, "pairs");
    // The shader has no uniform for this string field. It must neither stop the build nor leave a
    // GL error behind, which the last check of the test would catch.
    shader->AddInitializeField(FieldCode::SFString, "ignored");
    Field<SF<Rotation4<float>>>(*shader, "mat4Turn").GetValue() = Rotation4<float>(0, 0, 1, 1.5707963f);
    Field<SF<Rotation4<float>>>(*shader, "turn").GetValue() = Rotation4<float>(0, 1, 0, 0.5f);
    Field<MF<float>>(*shader, "mat4Short").GetValue().assign(15, 2.0f);
    std::vector<float> full(16, 0.0f);
    // Element 12 is the first value of the fourth column in GL's column-major order. Reading it
    // back at 12 shows that the values are passed through untransposed; a transposed upload would
    // put it at 3.
    full[12] = 7.0f;
    Field<MF<float>>(*shader, "mat4Full").GetValue() = full;
    // The value is 2^24 + 1. Conversion to float rounds it to the even neighbour, so the uniform
    // reads 16777216.
    Field<SF<double>>(*shader, "time").GetValue() = 16777217.0; // not representable in single precision
    Field<SF<int32_t>>(*shader, "count").GetValue() = 3;
    Field<MF<Vec2<float>>>(*shader, "pairs").GetValue() = {Vec2<float>(1, 2), Vec2<float>(3, 4)};
    // No Activate follows in this test: the uniforms read below were set while the cache was being
    // built.
    ComposedShaderRenderCacheOpenGL cache(*shader, engine->GetBackend());
    ASSERT_TRUE(cache.IsLinked()) << Log();
    const GLuint program = cache.GetProgram();
    const std::vector<float> turnMatrix = Uniform(program, "mat4Turn", 16);
    EXPECT_NEAR(0.0f, turnMatrix[0], 1e-6f);
    // A quarter turn about z has cosine 0 and sine 1 in its first column. The absolute value
    // leaves the sign, and so the sense of the turn, unchecked.
    EXPECT_NEAR(1.0f, std::fabs(turnMatrix[1]), 1e-6f);
    EXPECT_EQ((std::vector<float>{0, 1, 0, 0.5f}), Uniform(program, "turn", 4));
    // The last element is read, which shows that the upload reached the end of the array.
    EXPECT_EQ(2.0f, Uniform(program, "mat4Short[14]", 1)[0]);
    EXPECT_EQ(7.0f, Uniform(program, "mat4Full", 16)[12]);
    EXPECT_EQ(16777216.0f, Uniform(program, "time", 1)[0]);
    GLint count = 0;
    glGetUniformiv(program, glGetUniformLocation(program, "count"), &count);
    EXPECT_EQ(3, count);
    EXPECT_EQ((std::vector<float>{3, 4}), Uniform(program, "pairs[1]", 2));
    // A glUniform call whose type does not fit the uniform raises an error instead of failing
    // visibly, so the error state is checked as well.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// The sum has no meaning as a colour. It makes the output depend on the uniforms, so that the
// linker keeps them and their locations can be queried. The loop covers three light slots, one
// more than the test fills.
const char* const kBuiltInFragment = R"(#version 120
struct LightSource {
    vec4 ambient; vec4 diffuse; vec4 specular; vec4 position; vec3 spotDirection;
    float spotExponent; float spotCutoff; float spotCosCutoff;
    float constantAttenuation; float linearAttenuation; float quadraticAttenuation;
};
struct FogValues { vec4 color; float density; float start; float end; float scale; };
uniform LightSource kel_LightSource[8];
uniform FogValues kel_Fog;
uniform int kel_NumActiveLights;
uniform mat3 kel_NormalMatrix;
uniform mat4 kel_ModelMatrix;
uniform mat4 kel_ViewMatrix;
void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 3; ++i)
        sum += kel_LightSource[i].ambient + kel_LightSource[i].diffuse + kel_LightSource[i].specular
            + kel_LightSource[i].position + vec4(kel_LightSource[i].spotDirection, 0.0)
            + vec4(kel_LightSource[i].spotExponent + kel_LightSource[i].spotCutoff
                   + kel_LightSource[i].spotCosCutoff + kel_LightSource[i].constantAttenuation
                   + kel_LightSource[i].linearAttenuation + kel_LightSource[i].quadraticAttenuation);
    sum += kel_Fog.color + vec4(kel_Fog.density + kel_Fog.start + kel_Fog.end + kel_Fog.scale);
    sum += vec4(kel_NormalMatrix[0], float(kel_NumActiveLights)) + kel_ModelMatrix[3] + kel_ViewMatrix[3];
    gl_FragColor = sum;
}
)";

TEST_F(ShaderProgramsTest, BuiltInUniformsCarryMatricesFogAndTheLightsThatAreOn) {
    auto shader = Composed(kBuiltInFragment);
    ComposedShaderRenderCacheOpenGL cache(*shader, engine->GetBackend());
    ASSERT_TRUE(cache.IsLinked()) << Log();
    const GLuint program = cache.GetProgram();

    OpenGLDrawState state;
    state.QueryLimits(4);
    // Slots are handed out in the order lights are added, so the headlight has to come first to
    // get slot 0.
    ASSERT_TRUE(state.AddHeadlight());
    auto off = nodes.MakeNode<DirectionalLight>("DirectionalLight");
    off->GetOnField().GetValue() = false;
    auto light = nodes.MakeNode<DirectionalLight>("DirectionalLight");
    light->GetColorField().GetValue() = Color3<float>(0, 0.5f, 1);
    light->direction.GetValue() = Vec3<float>(1, 0, 0);
    Matrix4<float> lightPlace = Matrix4<float>::Identity();
    // A quarter turn about z carries the light's direction (1, 0, 0) to (0, 1, 0), which is what
    // spotDirection is checked against below.
    lightPlace.AppendRotation(0, 0, 1, 1.5707963f);
    EXPECT_FALSE(state.ApplyLight(*off, lightPlace));
    ASSERT_TRUE(state.ApplyLight(*light, lightPlace));

    auto fog = nodes.MakeNode<Fog>("Fog");
    fog->GetFogTypeField().GetValue() = "EXPONENTIAL";
    fog->ParseFogType();
    // With a range of 100 the shader sees an end of 80, four fifths of the range, and a density of
    // 0 even though the type is EXPONENTIAL. A shader that computes exp(-density * distance) would
    // therefore get no fog from it.
    fog->GetVisibilityRangeField().GetValue() = 100.0f;

    // The frame only points at the lights and the fog, so state and fog must live until the last
    // Activate that uses them. The count is set by hand and includes the headlight.
    frame.lights = &state.GetEnabledLights();
    frame.numActiveLights = 2;
    frame.modelView = Matrix4<float>::Identity();
    frame.modelView.AppendScale(2, 1, 1);
    frame.modelView.AppendTranslation(0, 0, -10);
    frame.in3DScene = true;
    frame.view = Matrix4<float>::Identity();
    // The view moves z by -4 and the model-view by -10, so the model matrix must hold -10 + 4 = -6
    // at element 14, the z translation.
    frame.view.AppendTranslation(0, 0, -4);
    frame.fog = fog.Get();
    cache.Activate(*shader, frame);

    // Slot 0 is the headlight, slot 1 the light that is on (the one that is off takes no slot).
    EXPECT_EQ((std::vector<float>{1, 1, 1, 1}), Uniform(program, "kel_LightSource[0].diffuse", 4));
    EXPECT_EQ((std::vector<float>{0, 0, 1, 0}), Uniform(program, "kel_LightSource[0].position", 4));
    EXPECT_EQ((std::vector<float>{0, 0.5f, 1, 1}), Uniform(program, "kel_LightSource[1].diffuse", 4));
    const std::vector<float> direction = Uniform(program, "kel_LightSource[1].spotDirection", 3);
    EXPECT_NEAR(0.0f, direction[0], 1e-6f);
    EXPECT_NEAR(1.0f, direction[1], 1e-6f);
    // A cosine of -1 stands for a cutoff of 180 degrees, which in GL means a light that is not a
    // spot.
    EXPECT_EQ(-1.0f, Uniform(program, "kel_LightSource[1].spotCosCutoff", 1)[0]);
    GLint active = 0;
    glGetUniformiv(program, glGetUniformLocation(program, "kel_NumActiveLights"), &active);
    EXPECT_EQ(2, active);

    // Normals under a non-uniform scale take the inverse transpose.
    const std::vector<float> normal = Uniform(program, "kel_NormalMatrix", 9);
    // The model-view scales x by 2, so the inverse transpose has 1 / 2 there and 1 for the two
    // axes left alone.
    EXPECT_FLOAT_EQ(0.5f, normal[0]);
    EXPECT_FLOAT_EQ(1.0f, normal[4]);
    EXPECT_FLOAT_EQ(1.0f, normal[8]);
    // Model = model-view x view inverse.
    EXPECT_FLOAT_EQ(-6.0f, Uniform(program, "kel_ModelMatrix", 16)[14]);
    EXPECT_FLOAT_EQ(-4.0f, Uniform(program, "kel_ViewMatrix", 16)[14]);

    EXPECT_FLOAT_EQ(80.0f, Uniform(program, "kel_Fog.end", 1)[0]);
    EXPECT_FLOAT_EQ(0.0f, Uniform(program, "kel_Fog.density", 1)[0]);
    EXPECT_FLOAT_EQ(1.0f, Uniform(program, "kel_Fog.scale", 1)[0]);

    // With one active light only the first slot is written.
    ComposedShaderRenderCacheOpenGL second(*Composed(kBuiltInFragment), engine->GetBackend());
    // A program keeps its uniform values between activations, so the first one would still hold
    // the second light. A new program starts with zeros, and slot 1 must stay zero although the
    // list still contains both lights.
    frame.numActiveLights = 1;
    second.Activate(*shader, frame);
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), Uniform(second.GetProgram(), "kel_LightSource[1].diffuse", 4));
}

// This is plain arithmetic without the GL fixture, so it runs where there is no display too.
TEST(NormalMatrixTest, IsTheInverseTransposeOfTheUpperLeft) {
    Matrix4<float> m = Matrix4<float>::Identity();
    m.AppendScale(4, 2, 1);
    m.AppendRotation(0, 0, 1, 0.5f);
    const Matrix3<float> n = NormalMatrix(m);
    // A normal of the plane x = 1 (in object space) stays perpendicular to the plane's image.
    Vec3<float> tangent(0, 1, 0);
    m.TransformDirection(tangent);
    // The shader's matrix times (1, 0, 0): its first column, the first three values handed to the GL.
    const Vec3<float> normal(n.e[0], n.e[1], n.e[2]);
    // The tangent becomes 2 (-sin 0.5, cos 0.5, 0) and the normal (cos 0.5, sin 0.5, 0) / 4, so
    // the products cancel. An inverse that was not transposed would leave about 0.63 in magnitude.
    EXPECT_NEAR(0.0f, normal.x * tangent.x + normal.y * tangent.y + normal.z * tangent.z, 1e-6f);
}

} // namespace
} // namespace core
