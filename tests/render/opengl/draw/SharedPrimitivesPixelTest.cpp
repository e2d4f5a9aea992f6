#include <GL/glew.h>

#include <gtest/gtest.h>

#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "nodes/appearance/Shape.h"
#include "nodes/geometry/Box.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"

namespace core {
namespace {

// Two equal unlit boxes side by side draw from one set of buffers; resizing one must show in the next
// frame on that box alone.
class SharedPrimitivesPixelTest : public kelvra_draw_test::DrawPixelTest {
protected:
    void SetUp() override {
        DrawPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        visitor.SetRenderEngine(engine.get());
        visitor.ApplySettings();
        for (int i = 0; i < 2; ++i) {
            boxes[i] = nodes.MakeNode<Box>("Box");
            shapes[i] = nodes.MakeNode<Shape>("Shape");
            shapes[i]->GetGeometryField().SetNode(boxes[i].Get());
        }
    }
    void TearDown() override {
        if (!IsSkipped())
            visitor.ReleaseHeldArrays();
        DrawPixelTest::TearDown();
    }

    // The boxes' centres at x -1.5 and 1.5, 4 in front of the eye; each of side 2 covers a quarter of the
    // view's width around the centre of its half.
    void DrawFrame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < 2; ++i) {
            Matrix4<float> place;
            place.Translate(i == 0 ? -1.5f : 1.5f, 0.0f, -4.0f);
            visitor.DrawObject(*shapes[i], place);
        }
        visitor.ReleaseHeldArrays();
    }
    bool Lit(int x, int y) { return WindowPixel(x, y)[0] > 200; }

    OpenGLRenderVisitor visitor{&registry};
    SPtr<Box> boxes[2];
    SPtr<Shape> shapes[2];
};

TEST_F(SharedPrimitivesPixelTest, ResizingOneOfTwoEqualBoxesShowsOnThatBoxAlone) {
    const int y = kHeight / 2;
    // Near the outer edge of each box at side 2, off each box at side 0.5; and the left box's centre,
    // which its smaller front face, farther back, shows a little nearer the middle.
    const int leftEdge = 8;
    const int rightEdge = kWidth - 1 - 8;
    const int leftCentre = 19;
    DrawFrame();
    EXPECT_TRUE(Lit(leftEdge, y));
    EXPECT_TRUE(Lit(rightEdge, y));

    SF<Vec3<float>> small(Vec3<float>(0.5f, 0.5f, 0.5f));
    kelvra_draw_test::DrawNodes::Set(*boxes[0], "size", small);
    DrawFrame();
    EXPECT_FALSE(Lit(leftEdge, y));
    EXPECT_TRUE(Lit(leftCentre, y));
    EXPECT_TRUE(Lit(rightEdge, y));

    // Back to the other's size: both draw as at first.
    SF<Vec3<float>> again(Vec3<float>(2, 2, 2));
    kelvra_draw_test::DrawNodes::Set(*boxes[0], "size", again);
    DrawFrame();
    EXPECT_TRUE(Lit(leftEdge, y));
    EXPECT_TRUE(Lit(rightEdge, y));
}

} // namespace
} // namespace core
