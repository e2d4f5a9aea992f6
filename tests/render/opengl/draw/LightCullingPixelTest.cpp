#include <gtest/gtest.h>

#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

// A white sphere at the origin lit only by a PointLight whose group also holds a tiny box at `where`.
std::string LitSphereWorld(const std::string& where) {
    return "#VRML V2.0 utf8\n"
           "NavigationInfo { headlight FALSE }\n"
           "Viewpoint { position 0 0 10 }\n"
           "Transform { translation " +
           where +
           " children [ PointLight { } Shape { geometry Box { size 0.05 0.05 0.05 } } ] }\n"
           "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } geometry Sphere { radius 2 } }\n";
}

TEST(LightCullingPixelTest, AGroupHoldingALightLightsTheSceneWhetherOrNotItIsOnScreen) {
    if (!kelvra_gl_test::HaveDisplay())
        GTEST_SKIP() << "no X display";
    // The first group lies outside the view volume (x = 6 at 5 units from the eye), the second inside it.
    for (const char* where : {"6 0 5", "1 0 5"}) {
        SnapshotPixels pixels(std::string("light_") + where[0]);
        std::string log;
        ASSERT_TRUE(pixels.Render(LitSphereWorld(where), 64, 48, log)) << log;
        const auto center = pixels.At(32, 24);
        EXPECT_GT(center[0], 60) << "group at " << where;
        EXPECT_EQ(center[0], center[2]) << "white light on a white sphere, group at " << where;
    }
}

} // namespace
