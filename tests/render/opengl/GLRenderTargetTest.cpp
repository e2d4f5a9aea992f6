/*
 * Checks offscreen render targets against the GL state they leave behind: which attachments a
 * format creates, what binding and unbinding change, and how sizes and repeated creation are
 * handled. A target is made once by Init, drawn into between Bind and Unbind, and then sampled
 * through BindTexture or read back. The fixture's engine supplies the GL context, so targets live
 * only inside a test body.
 */
#include "render/opengl/gl/GLRenderTarget.h"

#include "render/opengl/GLTestSupport.h"
#include "render/opengl/RenderTargetFormat.h"

namespace core {
namespace {

using RenderTargetTest = kelvra_gl_test::EngineTest;

// Reports the binding of the active texture unit, with 0 for none.
GLuint BoundTexture() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return static_cast<GLuint>(bound);
}

TEST_F(RenderTargetTest, ColourFormatsOtherThanRgbaAreRefused) {
    for (uint8_t format : {kTargetRgb, kTargetRgbaFloat}) {
        GLRenderTarget target;
        EXPECT_FALSE(target.Init(4, 4, format, false)) << int(format);
        // A refused Init must leave no framebuffer behind.
        EXPECT_EQ(0u, target.GetFramebuffer());
    }
}

TEST_F(RenderTargetTest, RgbaTargetHasAColourTextureAndADepthRenderbuffer) {
    GLRenderTarget target;
    ASSERT_TRUE(target.Init(3, 2, kTargetRgba, false));
    ASSERT_EQ(1u, target.GetColorTextures().size());
    EXPECT_EQ(target.GetColorTextures()[0], target.GetPrimaryTexture());
    EXPECT_NE(0u, target.GetDepthRenderbuffer());
    // A colour target keeps depth in a renderbuffer, which cannot be sampled. Only the depth
    // formats yield a depth texture.
    EXPECT_EQ(0u, target.GetDepthTexture());
    glBindTexture(GL_TEXTURE_2D, target.GetPrimaryTexture());
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(GL_RGBA8, internalFormat);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Bind clears to transparent black and sets the viewport; Unbind restores the window's.
    GLint before[4];
    glGetIntegerv(GL_VIEWPORT, before);
    target.Bind();
    GLint inside[4];
    glGetIntegerv(GL_VIEWPORT, inside);
    EXPECT_EQ(3, inside[2]);
    EXPECT_EQ(2, inside[3]);
    // The test never enables the scissor test itself, so this box limits the clear only because
    // Bind has enabled it. Column 0 keeps the transparent black from Bind and columns 1 and 2 turn
    // red.
    glScissor(1, 0, 2, 2);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    target.Unbind();
    GLint after[4];
    glGetIntegerv(GL_VIEWPORT, after);
    EXPECT_EQ(before[2], after[2]);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    // GL_RGB rows of 9 bytes, tightly packed, bottom-up.
    std::unique_ptr<uint8_t[]> pixels = target.ReadPixels(GL_RGB);
    ASSERT_TRUE(pixels);
    // Each row is black, red, red. Rows padded to 4 bytes would take 12 bytes and shift the second
    // one.
    const uint8_t expected[18] = {0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(expected[i], pixels[static_cast<size_t>(i)]) << i;
}

TEST_F(RenderTargetTest, DepthFormatMakesADepthOnlyTarget) {
    GLRenderTarget target;
    ASSERT_TRUE(target.Init(16, 16, kTargetDepth24, false));
    EXPECT_TRUE(target.GetColorTextures().empty());
    EXPECT_NE(0u, target.GetDepthTexture());
    EXPECT_EQ(target.GetDepthTexture(), target.GetPrimaryTexture());
    glBindTexture(GL_TEXTURE_2D, target.GetDepthTexture());
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(GL_DEPTH_COMPONENT24, internalFormat);
    glBindTexture(GL_TEXTURE_2D, 0);
    // With no colour texture, index 0 falls to the depth texture.
    target.BindTexture(0);
    EXPECT_EQ(target.GetDepthTexture(), BoundTexture());
}

TEST_F(RenderTargetTest, BindTextureOutOfRangeBindsNothing) {
    GLRenderTarget target;
    ASSERT_TRUE(target.Init(4, 4, kTargetRgba, false));
    // Clearing the binding first makes sure a leftover texture cannot be mistaken for one bound by
    // the calls below.
    glBindTexture(GL_TEXTURE_2D, 0);
    target.BindTexture(1);
    EXPECT_EQ(0u, BoundTexture());
    target.BindTexture(-1);
    EXPECT_EQ(0u, BoundTexture());
    target.BindTexture(0);
    EXPECT_EQ(target.GetPrimaryTexture(), BoundTexture());
}

TEST_F(RenderTargetTest, SizeIsClampedToTheRenderbufferLimit) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    GLRenderTarget target;
    // A depth-only target keeps the test's memory small.
    target.Init(limit * 2, 1, kTargetDepth16, false);
    // Width and height are limited separately: the doubled width comes down to the limit and the
    // height of 1 stays.
    EXPECT_EQ(limit, target.GetWidth());
    EXPECT_EQ(1, target.GetHeight());
}

TEST_F(RenderTargetTest, MakingATargetTwiceIsRefused) {
    GLRenderTarget target;
    ASSERT_TRUE(target.Init(4, 4, kTargetRgba, false));
    // The second Init fails without touching the live target, which keeps its width of 4.
    EXPECT_FALSE(target.Init(8, 8, kTargetRgba, false));
    EXPECT_EQ(4, target.GetWidth());
}

TEST_F(RenderTargetTest, MipmappedTargetRegeneratesLevelsOnBind) {
    GLRenderTarget target;
    ASSERT_TRUE(target.Init(8, 8, kTargetRgba, true));
    target.Bind();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    target.Unbind();
    target.BindTexture(0);
    uint8_t texel[4] = {};
    // An 8 x 8 texture has levels of 8, 4, 2 and 1, so level 3 is a single texel. The clear wrote
    // only level 0, and green can get here only if the levels were rebuilt after drawing.
    glGetTexImage(GL_TEXTURE_2D, 3, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(255, texel[1]);
}

} // namespace
} // namespace core
