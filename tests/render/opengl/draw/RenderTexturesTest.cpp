#include <string>
#include <vector>

#include "core/nodefields/MFGenericNode.h"
#include "nodes/appearance/TextureProperties.h"
#include "render/opengl/RenderTargetFormat.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/RenderTextures.h"

namespace core {
namespace {

using kelvra_draw_test::DrawNodes;

TEST(RenderTextureFormatsTest, TexturePropertiesListsGiveTheirTargets) {
    DrawNodes nodes;
    struct Case {
        std::vector<const char*> formats;
        bool accepted;
        uint8_t depth, color;
        int targets;
    };
    const Case cases[] = {
        {{}, true, kTargetNone, kTargetRgba, 1},
        {{"DEPTH24"}, true, kTargetDepth24, kTargetNone, 0},
        {{"RGB"}, true, kTargetNone, kTargetRgb, 1},
        {{"RGBA", "RGBA"}, true, kTargetNone, kTargetRgba, 2},
        {{"DEPTH", "", "DEFAULT"}, true, kTargetDepth, kTargetRgba, 2},
        // Mixed colours and a late depth entry are refused where they occur.
        {{"RGB", "RGBA"}, false, kTargetNone, kTargetRgb, 1},
        {{"RGBA32F", "DEPTH16"}, false, kTargetNone, kTargetRgbaFloat, 1},
    };
    for (const Case& c : cases) {
        MFGenericNode list(nullptr);
        std::vector<SPtr<TextureProperties>> held;
        for (const char* format : c.formats) {
            held.push_back(nodes.MakeNode<TextureProperties>("TextureProperties"));
            held.back()->format.GetValue() = format;
            list.AddNode(held.back().Get());
        }
        uint8_t depth = 99, color = 99;
        int targets = 99;
        EXPECT_EQ(c.accepted, GetRenderTextureFormats(list, depth, color, targets, &nodes.registry))
            << c.formats.size();
        EXPECT_EQ(c.depth, depth) << c.formats.size();
        EXPECT_EQ(c.color, color) << c.formats.size();
        EXPECT_EQ(c.targets, targets) << c.formats.size();
        list.Clear();
    }
    EXPECT_EQ("", nodes.TakeLog());

    auto odd = nodes.MakeNode<TextureProperties>("TextureProperties");
    odd->format.GetValue() = "rgba";
    EXPECT_EQ(kTargetRgba, RenderTextureFormatCode(odd.Get(), &nodes.registry));
    EXPECT_NE(std::string::npos,
              nodes.TakeLog().find("CONTENT: Unhandeled format in TextureProperties (using default): rgba"));
}

class RenderTexturesTest : public kelvra_draw_test::DrawPixelTest {
protected:
    // Fills the current destination with one colour and a depth of 0.25 through a quad.
    static void DrawFlat(float red, float green, float blue) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glColor3f(red, green, blue);
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, -0.5f);
        glVertex3f(1, -1, -0.5f);
        glVertex3f(1, 1, -0.5f);
        glVertex3f(-1, 1, -0.5f);
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
    }
};

TEST_F(RenderTexturesTest, MultisampledTargetResolvesColourAndDepthAtEnd) {
    OpenGLRenderTextureFBOMultisample target(4);
    ASSERT_TRUE(target.CreateTargets(8, 4, kTargetDepth24, kTargetRgba, false));
    EXPECT_TRUE(target.IsMultisampled());
    EXPECT_GT(target.GetSamples(), 0);
    EXPECT_LE(target.GetSamples(), 4);
    GLint before = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &before);
    ASSERT_TRUE(target.Begin());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(8, viewport[2]);
    DrawFlat(0, 0, 1);
    ASSERT_TRUE(target.End());
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(kWidth, viewport[2]);
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(before, bound);
    std::unique_ptr<uint8_t[]> pixels = target.ReadPixels(GL_RGBA);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(0, pixels[0]);
    EXPECT_EQ(255, pixels[2]);
    EXPECT_EQ(255, pixels[3]);

    // Index 0 binds the depth texture, which holds the resolved depth ((-0.5 + 1) / 2).
    target.Bind(0);
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(static_cast<GLint>(target.GetDepthTexture()), texture);
    std::vector<float> depth(32, -1.0f);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_NEAR(0.25f, depth[0], 1e-3f);
    target.Bind(1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(static_cast<GLint>(target.GetColorTexture()), texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(RenderTexturesTest, RefusedSampleCountsAreLoweredAndOtherFormatsFallBack) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    OpenGLRenderTextureFBOMultisample target(maxSamples + 5);
    ASSERT_TRUE(target.Initialize(4, 4, kTargetRgba, false));
    EXPECT_EQ(maxSamples, target.GetSamples());

    OpenGLRenderTextureFBOMultisample rgb(4);
    EXPECT_FALSE(rgb.Initialize(4, 4, kTargetRgb, false));

    std::unique_ptr<OpenGLRenderTextureBase> made = CreateRenderTexture(4, 4, kTargetRgba, false, 4);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsMultisampled());
    made = CreateRenderTexture(4, 4, kTargetRgba, false, 0);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->IsMultisampled());
    // A depth format has no multisampled form; the plain target takes it.
    made = CreateRenderTexture(4, 4, kTargetDepth16, false, 4);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->IsMultisampled());
    EXPECT_TRUE(made->HasTexture());
    // Neither target draws into RGB.
    EXPECT_FALSE(CreateRenderTexture(4, 4, kTargetRgb, false, 4));
}

TEST_F(RenderTexturesTest, RequestsAreClampedToTheRenderbufferLimit) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    OpenGLRenderTextureFBOMultisample target(2);
    target.Initialize(limit + 100, 1, kTargetRgba, false);
    EXPECT_EQ(limit, target.GetWidth());
    EXPECT_EQ(1, target.GetHeight());
}

TEST_F(RenderTexturesTest, CubeTargetDrawsEachFaceInTurn) {
    OpenGLRenderCubeMapTextureFBO cube;
    ASSERT_TRUE(cube.Initialize(4));
    GLint before = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &before);
    const float colours[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    for (int face = 0; face < 6; ++face) {
        cube.SetFace(face);
        ASSERT_TRUE(cube.Begin());
        DrawFlat(colours[face][0], colours[face][1], colours[face][2]);
        ASSERT_TRUE(cube.End());
    }
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(before, bound);
    cube.Bind();
    for (int face = 0; face < 6; ++face) {
        std::vector<uint8_t> texels(4 * 4 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGB, GL_UNSIGNED_BYTE,
                      texels.data());
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(colours[face][c] > 0 ? 255 : 0, texels[c]) << face << " " << c;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

} // namespace
} // namespace core
