/*
 * Creates real GL contexts on the X display and checks their format, drawing, texture sharing,
 * multisampling, swap control and use of an existing window. Create leaves its context current, so
 * the tests issue GL calls straight after it and call MakeCurrent only when switching between two
 * contexts. Failures come back as an empty result plus a Failure code.
 */
#include "platform/gl/GLContext.h"

#include <gtest/gtest.h>

// After the test framework, whose own None the X headers' macro would break.
#include <GL/gl.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace core {
namespace {

class GLContextTest : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so machines without a display
    // report these tests as skipped and not as failed.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display";
    }
};

TEST_F(GLContextTest, OffscreenContextDrawsAndReadsBack) {
    GLContext::Failure failure = GLContext::Failure::Ok;
    auto context = GLContext::Create(GLContextRequest{}, 0, 8, 4, nullptr, failure);
    ASSERT_TRUE(context) << static_cast<int>(failure);
    EXPECT_TRUE(context->IsOffscreen());
    EXPECT_TRUE(context->MadeWithAttributes());
    EXPECT_GE(context->GetFormat().depthBits, 24);
    EXPECT_EQ(24, context->GetFormat().colorBits);

    // The compatibility profile keeps the fixed-function calls working.
    GLint mask = 0;
    glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &mask);
    // Bit 0x2 marks the compatibility profile. A mask of 0 is accepted too, for a context that
    // reports no profile.
    EXPECT_TRUE(mask == 0 || (mask & 0x2) != 0) << mask;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // (7, 3) is the last pixel of the 8 by 4 surface, so the read also shows that the whole
    // requested size was cleared.
    glReadPixels(7, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(255, pixel[0]);
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128.
    EXPECT_NEAR(128, pixel[1], 1);
    EXPECT_EQ(0, pixel[2]);
}

TEST_F(GLContextTest, SecondaryContextSharesTextures) {
    GLContext::Failure failure = GLContext::Failure::Ok;
    auto main = GLContext::Create(GLContextRequest{}, 0, 4, 4, nullptr, failure);
    ASSERT_TRUE(main);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char texel[4] = {1, 2, 3, 4};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The upload must be complete before another context relies on the shared texture's contents.
    glFinish();

    auto secondary = GLContext::CreateSecondary(*main, failure);
    ASSERT_TRUE(secondary) << static_cast<int>(failure);
    ASSERT_TRUE(secondary->MakeCurrent());
    EXPECT_TRUE(glIsTexture(texture));
    unsigned char read[4] = {};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read);
    EXPECT_EQ(3, read[2]);
    // The secondary context is let go before the main one becomes current again, and deleting the
    // texture needs a current context.
    GLContext::ReleaseCurrent();
    ASSERT_TRUE(main->MakeCurrent());
    glDeleteTextures(1, &texture);
}

TEST_F(GLContextTest, MultisampleRequestsAreHonouredOrRefused) {
    GLContext::Failure failure = GLContext::Failure::Ok;
    GLContextRequest request;
    request.samples = 4;
    auto context = GLContext::Create(request, 0, 4, 4, nullptr, failure);
    if (context)
        EXPECT_GE(context->GetFormat().samples, 4);
    else
        EXPECT_EQ(GLContext::Failure::NoFormat, failure);

    // No server offers this many samples: the request fails as a format failure, never a crash.
    request.samples = 1000;
    EXPECT_FALSE(GLContext::Create(request, 0, 4, 4, nullptr, failure));
    EXPECT_EQ(GLContext::Failure::NoFormat, failure);
}

TEST_F(GLContextTest, SwapControlAndExtensions) {
    GLContext::Failure failure = GLContext::Failure::Ok;
    auto context = GLContext::Create(GLContextRequest{}, 0, 4, 4, nullptr, failure);
    ASSERT_TRUE(context);
    EXPECT_TRUE(context->HasPlatformExtension("GLX_ARB_create_context"));
    // This is only the beginning of a real extension name; a plain substring search would wrongly
    // find it.
    EXPECT_FALSE(context->HasPlatformExtension("GLX_ARB_create"));
    EXPECT_EQ(context->HasSwapControl(), context->SetSwapInterval(0));
    context->SwapBuffers();
}

TEST_F(GLContextTest, WindowContextTakesTheWindowsVisual) {
    Display* display = XOpenDisplay(std::getenv("DISPLAY"));
    ASSERT_NE(nullptr, display);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, 0, 0);
    XMapWindow(display, window);
    // Waits until the server has handled the requests, so that the window exists before its id is
    // handed to the context.
    XSync(display, False);
    {
        GLContext::Failure failure = GLContext::Failure::Ok;
        auto context = GLContext::Create(GLContextRequest{}, window, 16, 16, nullptr, failure);
        ASSERT_TRUE(context) << static_cast<int>(failure);
        EXPECT_FALSE(context->IsOffscreen());
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        context->SwapBuffers();
        glFinish();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }
    // The inner scope has already destroyed the context, so the window outlives everything that
    // draws to it.
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

} // namespace
} // namespace core
