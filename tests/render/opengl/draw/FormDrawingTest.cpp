/*
 * Renders small VRML worlds into a 64 x 48 snapshot and compares single pixels with the places a
 * Form's layout should give its children. Draw renders the text and leaves the picture in the
 * fixture's pixels, where Expect reads it, so a Draw has to come first. The last test goes round
 * Draw: it takes a snapshot of a picture file and loads the result into the same pixels. Rows
 * count downwards from the top, so scene y falls on row 24 - y.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::Rgb;
using kelvra_snapshot_test::SnapshotPixels;

// Black diffuse plus an emissive colour makes the shape show that colour however it is lit.
std::string Flat(const std::string& colour, const std::string& geometry) {
    return "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor " + colour +
           " } } geometry " + geometry + " }";
}

// A flat scene in which one unit is one pixel of a 64 x 48 window: x from -32 to 32, y from -24 to 24.
std::string PixelScene(const std::string& content) {
    // The scale is 1/32, so the 64 units across shrink to the span from -1 to 1.
    return "#VRML V2.0 utf8\nOrderedGroup { children [ Background2D { backColor 1 1 1 }\n"
           "  Transform2D { scale 0.03125 0.03125 children " +
           content + " } ] }\n";
}

class FormDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // Returns the result instead of asserting it, as gtest's fatal assertions need a void
    // function; callers wrap it in ASSERT_TRUE.
    bool Draw(const std::string& world) {
        std::string log;
        const bool ok = pixels.Render(world, 64, 48, log);
        EXPECT_TRUE(ok) << log;
        return ok;
    }
    void Expect(int x, int y, std::array<int, 3> expected, const char* where) {
        const auto pixel = pixels.At(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], expected[c], 24) << where << " channel " << c;
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

constexpr std::array<int, 3> kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

TEST_F(FormDrawingTest, ChildrenAreDrawnAtTheirLayoutPlaces) {
    // The second child's bottom 4 units above the form's bottom edge (-24 + 4), the first child left
    // at the form's centre.
    ASSERT_TRUE(Draw(PixelScene("Form { size 64 48 groups [ 1 -1 2 -1 ] groupsIndex [ 0 2 -1 ] "
                                "constraints [ \"AB 4\" ] children [ " +
                                Flat("1 0 0", "Rectangle2D { size 8 8 }") + " " +
                                Flat("0 1 0", "Rectangle2D { size 8 8 }") + " ] }")));
    // The second child spans y -20 to -12, which is rows 36 to 43. Row 45 is just under it, and
    // row 33 lies between it and the first child's rows 20 to 27.
    Expect(32, 24, kRed, "first child at the centre");
    Expect(32, 40, kGreen, "second child near the bottom");
    Expect(32, 45, kWhite, "below the second child's bottom edge");
    Expect(32, 33, kWhite, "above the second child");
}

TEST_F(FormDrawingTest, AFormThatFailedItsCheckDrawsNothing) {
    // Group 5 names a child the form does not have. Rendering still succeeds, and the 16 x 16
    // square would have covered the centre.
    ASSERT_TRUE(Draw(PixelScene("Form { groups [ 5 ] children " + Flat("1 0 0", "Rectangle2D { size 16 16 }") +
                                " }")));
    Expect(32, 24, kWhite, "no child");
}

TEST_F(FormDrawingTest, ABoxInAFormOfAWorldIsDrawn) {
    ASSERT_TRUE(Draw("#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\nForm { children " +
                     Flat("0 0 1", "Box { }") + " }\n"));
    Expect(32, 24, kBlue, "the box");
    Expect(2, 2, {0, 0, 0}, "beside the box");
}

TEST_F(FormDrawingTest, APictureOpenedAsAWorldIsShownAtItsOwnSize) {
    // A 4 x 4 picture, red over blue, in the middle of a white view.
    const std::string picture = (pixels.Folder() / "picture.png").string();
    kelvra_snapshot_test::WriteTwoBandPng(picture, Rgb{255, 0, 0}, Rgb{0, 0, 255});
    worldload::SnapshotOptions options;
    options.url = picture;
    options.outputPath = (pixels.Folder() / "shown.png").string();
    options.width = 64;
    options.height = 48;
    options.seconds = 0.05;
    std::string log;
    ASSERT_EQ(worldload::TakeSnapshot(options, log), worldload::SnapshotResult::Written) << log;
    ASSERT_TRUE(pixels.Load(options.outputPath));
    // Centred, the picture fills columns 30 to 33 and rows 22 to 25.
    Expect(31, 22, kRed, "upper half of the picture");
    Expect(31, 25, kBlue, "lower half of the picture");
    Expect(31, 20, kWhite, "above the picture");
    Expect(27, 23, kWhite, "left of the picture");
}

} // namespace
