#include <gtest/gtest.h>

#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

class NurbsSurfaceDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // An unlit red surface 10 units in front of the camera on black, 64 x 48 pixels (about 5.8 per unit).
    void Draw(const std::string& surface) { DrawNodes(RedShape(surface)); }
    static std::string RedShape(const std::string& surface) {
        return "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } "
               "geometry " +
               surface + " }";
    }
    void DrawNodes(const std::string& nodes) {
        const std::string world = "#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\n" + nodes + "\n";
        std::string log;
        ASSERT_TRUE(pixels.Render(world, 64, 48, log)) << log;
    }
    bool Red(int x, int y) const {
        const auto p = pixels.At(x, y);
        return p[0] > 200 && p[1] < 40 && p[2] < 40;
    }
    bool Black(int x, int y) const {
        const auto p = pixels.At(x, y);
        return p[0] < 20 && p[1] < 20 && p[2] < 20;
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// A 4 x 4 net over [-2, 2] x [-2, 2], its inner points raised towards the viewer.
constexpr const char* kNurbsNet = "controlPoint Coordinate { point [\n"
                                  "  -2 -2 0, -0.7 -2 0, 0.7 -2 0, 2 -2 0,\n"
                                  "  -2 -0.7 0, -0.7 -0.7 1, 0.7 -0.7 1, 2 -0.7 0,\n"
                                  "  -2 0.7 0, -0.7 0.7 1, 0.7 0.7 1, 2 0.7 0,\n"
                                  "  -2 2 0, -0.7 2 0, 0.7 2 0, 2 2 0 ] }\n"
                                  "uDimension 4 vDimension 4 uOrder 3 vOrder 3";

TEST_F(NurbsSurfaceDrawingTest, APatchCoversItsMiddleAndStaysInsideItsHull) {
    Draw(std::string("NurbsPatchSurface { ") + kNurbsNet + " }");
    EXPECT_TRUE(Red(32, 24));
    // Just inside the corners of the net (about 11.6 pixels from the middle).
    EXPECT_TRUE(Red(32 - 10, 24 - 10));
    EXPECT_TRUE(Red(32 + 10, 24 + 10));
    // Outside the hull: the black background.
    for (auto [x, y] : {std::pair{2, 24}, std::pair{61, 24}, std::pair{32, 1}, std::pair{32, 46}})
        EXPECT_TRUE(Black(x, y)) << x << "," << y;
    // Seen from behind, a solid patch shows nothing and a two-sided one shows.
    const std::string turn = "Transform { rotation 0 1 0 3.14159 children ";
    DrawNodes(turn + RedShape(std::string("NurbsPatchSurface { ") + kNurbsNet + " }") + " }");
    EXPECT_TRUE(Black(32, 24));
    DrawNodes(turn + RedShape(std::string("NurbsPatchSurface { solid FALSE ") + kNurbsNet + " }") + " }");
    EXPECT_TRUE(Red(32, 24));
}

TEST_F(NurbsSurfaceDrawingTest, ATrimmedSurfaceKeepsWhatItsContourEncloses) {
    Draw(std::string("NurbsTrimmedSurface { ") + kNurbsNet +
         "\n trimmingContour Contour2D { children ContourPolyline2D {"
         " controlPoint [0.3 0.3, 0.7 0.3, 0.7 0.7, 0.3 0.7, 0.3 0.3] } } }");
    EXPECT_TRUE(Red(32, 24));
    // Inside the hull but outside the contour.
    EXPECT_TRUE(Black(32 - 10, 24 - 10));
    EXPECT_TRUE(Black(32 + 10, 24 + 10));
}

TEST_F(NurbsSurfaceDrawingTest, ATrimmingCurveIsSampledAsACurveWhateverItsTessellation) {
    // A closed quadratic curve around the middle of the domain, its own tessellation a single segment (a
    // polyline of it would be one point twice and enclose nothing).
    Draw(std::string("NurbsTrimmedSurface { ") + kNurbsNet +
         "\n trimmingContour Contour2D { children NurbsCurve2D { order 3 tessellation 1 controlPoint [0.5 0.15, "
         "0.85 0.15, 0.85 0.85, 0.15 0.85, 0.15 0.15, 0.5 0.15] } } }");
    EXPECT_TRUE(Red(32, 24));
    EXPECT_TRUE(Black(32 - 10, 24 - 10));
    EXPECT_TRUE(Black(32 + 10, 24 + 10));
}

} // namespace
