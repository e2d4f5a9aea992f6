/*
 * Draws a small geographic elevation grid with rotateYUp on and off and checks by single pixels
 * which way the grid then faces. GeoGridWorld builds the world text around a given viewpoint, Draw
 * renders it into the fixture's pixels, and Expect compares one pixel with a tolerance of 24 per
 * channel. Draw has to come before Expect, and a second Draw replaces the picture of the first.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

// A flat red grid about 22 m square around latitude 0, longitude 0, seen by a viewpoint 30 m away.
std::string GeoGridWorld(bool rotateYUp, const std::string& viewpoint) {
    // A step of 0.0001 degrees is about 11 m; starting one step below 0, 0 puts the middle one of
    // the 3 x 3 points on the origin.
    return "#X3D V3.0 utf8\nPROFILE Full\n" + viewpoint +
           "\nShape {\n"
           "  appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }\n"
           "  geometry GeoElevationGrid {\n"
           "    geoOrigin GeoOrigin { geoCoords 0 0 0 rotateYUp " +
           std::string(rotateYUp ? "TRUE" : "FALSE") +
           " }\n"
           "    geoGridOrigin -0.0001 -0.0001 0 xDimension 3 zDimension 3 xSpacing 0.0001 zSpacing 0.0001\n"
           "    height [0 0 0 0 0 0 0 0 0] solid FALSE\n"
           "  }\n"
           "}\n";
}

class GeoDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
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

constexpr std::array<int, 3> kRed{255, 0, 0}, kBlack{0, 0, 0};

TEST_F(GeoDrawingTest, AnElevationGridTurnedUpByItsOriginLiesFlatUnderTheViewer) {
    ASSERT_TRUE(Draw(GeoGridWorld(true, "Viewpoint { position 0 30 0 orientation 1 0 0 -1.5708 }")));
    // With the default field of view of 45 degrees the view from 30 m is about 25 m high, so the
    // grid reaches some 21 pixels from the centre and leaves the corner free.
    Expect(32, 24, kRed, "the grid below the viewer");
    Expect(1, 1, kBlack, "the sky beside it");
}

TEST_F(GeoDrawingTest, WithoutTheTurnTheGridFacesAlongTheGeocentricAxis) {
    // At latitude 0, longitude 0 up is geocentric +X: the grid stands in the YZ plane.
    ASSERT_TRUE(Draw(GeoGridWorld(false, "Viewpoint { position 30 0 0 orientation 0 1 0 1.5708 }")));
    Expect(32, 24, kRed, "the grid seen from above its own ground");
    ASSERT_TRUE(Draw(GeoGridWorld(false, "Viewpoint { position 0 30 0 orientation 1 0 0 -1.5708 }")));
    // Looking down -Y runs along the YZ plane, so the grid has no width on the screen.
    Expect(32, 12, kBlack, "the grid seen edge on");
}

} // namespace
