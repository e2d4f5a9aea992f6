#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class PointAndLineSetsPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // How many pixels of the frame are lit.
    int LitPixels(const std::string& geometry) {
        std::string log;
        const std::string world = "#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\nShape { appearance Appearance "
                                  "{ material Material { emissiveColor 1 1 1 } } geometry " + geometry + " }\n";
        EXPECT_TRUE(pixels.Render(world, kWidth, kHeight, log)) << log;
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const auto p = pixels.At(x, y);
                lit += std::max({p[0], p[1], p[2]}) > 60;
            }
        return lit;
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(PointAndLineSetsPixelTest, PointSetsAndLineSetsShowOnScreen) {
    const struct {
        const char* geometry;
        int least;
    } cases[] = {
        {"PointSet { coord Coordinate { point [-2 -1 0, 0 0.02 0, 2 1 0] } }", 3},
        {"PointSet { coord Coordinate { point [-2 -1 0, 2 1 0] } color Color { color [1 1 1, 1 1 1] } }", 2},
        {"Polypoint2D { point [-2 -1, 0 0.02, 2 1] }", 3},
        {"IndexedLineSet { coord Coordinate { point [-2 0.02 0, 2 0.02 0] } coordIndex [0 1] }", 20},
        {"LineSet { vertexCount 2 coord Coordinate { point [-2 0.02 0, 2 0.02 0] } }", 20},
    };
    for (const auto& c : cases)
        EXPECT_GE(LitPixels(c.geometry), c.least) << c.geometry;
    // A point set's own PointProperties size its points.
    EXPECT_GE(LitPixels("PointSet { pointProperties PointProperties { pointSize 5 } coord Coordinate { point "
                        "[-2 -1 0, 2 1 0] } }"),
              2 * 16);
}

} // namespace
