#include <gtest/gtest.h>

#include <string>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

// A bumpy 6 x 6 grid of quads, flat-shaded (creaseAngle 0), some quads starting on a corner another
// quad already starts on. Lit by two directional lights, one from each side; `extra` goes in as it is.
std::string BumpyGridWorld(bool textured, bool twoSided, const std::string& extra) {
    std::string points;
    for (int z = 0; z < 7; ++z)
        for (int x = 0; x < 7; ++x)
            points += std::to_string(x * 0.6 - 1.8) + " " + std::to_string(z * 0.6 - 1.8) + " " +
                      std::to_string(((x * 7 + z * 3) % 5) * 0.12) + ",\n";
    std::string coordIndex;
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x) {
            const int p = z * 7 + x;
            const int quad[4] = {p, p + 1, p + 8, p + 7};
            const int turn = (x + z) % 3;
            for (int k = 0; k < 4; ++k)
                coordIndex += std::to_string(quad[(k + turn) % 4]) + " ";
            coordIndex += "-1\n";
        }
    return "#VRML V2.0 utf8\n"
           "NavigationInfo { headlight FALSE }\n"
           "Viewpoint { position 0 0 6 }\n"
           "DirectionalLight { direction 0.3 -0.4 -0.8 }\n"
           "DirectionalLight { direction -0.2 0.3 0.9 intensity 0.6 color 0.5 0.8 1 }\n" +
           extra +
           "Shape { appearance Appearance { material Material { diffuseColor 0.9 0.7 0.4 ambientIntensity 0.3 } " +
           (textured ? "texture PixelTexture { image 2 2 3 0xFF4040 0x40FF40 0x4040FF 0xFFFFFF } " : "") +
           "} geometry IndexedFaceSet { " + (twoSided ? "solid FALSE ccw FALSE " : "") +
           "coord Coordinate { point [\n" + points + "] } coordIndex [\n" + coordIndex + "] } }\n";
}

// Flat faces drawn from one vertex each give the very picture of the same faces drawn smooth with three
// equal normals. A point light of no intensity changes no pixel but makes the drawing take the smooth way.
TEST(FlatFacesPixelTest, DirectionalLightsDrawFlatFacesAsTheSmoothWayDoes) {
    if (!kelvra_gl_test::HaveDisplay())
        GTEST_SKIP() << "no X display";
    const std::string darkPointLight = "PointLight { intensity 0 ambientIntensity 0 location 0 0 2 }\n";
    for (const bool textured : {false, true})
        for (const bool twoSided : {false, true}) {
            const std::string tag = std::string(textured ? "t" : "u") + (twoSided ? "2" : "1");
            SnapshotPixels flat("flat" + tag);
            SnapshotPixels smooth("smooth" + tag);
            std::string log;
            ASSERT_TRUE(flat.Render(BumpyGridWorld(textured, twoSided, ""), 96, 72, log)) << log;
            ASSERT_TRUE(smooth.Render(BumpyGridWorld(textured, twoSided, darkPointLight), 96, 72, log)) << log;
            int lit = 0;
            for (int y = 0; y < 72; ++y)
                for (int x = 0; x < 96; ++x) {
                    ASSERT_EQ(flat.At(x, y), smooth.At(x, y)) << tag << " at " << x << ", " << y;
                    lit += flat.At(x, y)[0] > 40;
                }
            EXPECT_GT(lit, 96 * 72 / 4) << tag;
        }
}

// A point light over one corner of a big quad lights that corner far more than the opposite one: the
// face is still shaded across, not in the colour of one vertex.
TEST(FlatFacesPixelTest, APointLightStillShadesAcrossAFace) {
    if (!kelvra_gl_test::HaveDisplay())
        GTEST_SKIP() << "no X display";
    SnapshotPixels pixels("point");
    std::string log;
    ASSERT_TRUE(pixels.Render("#VRML V2.0 utf8\n"
                              "NavigationInfo { headlight FALSE }\n"
                              "Viewpoint { position 0 0 6 }\n"
                              "PointLight { location -3 -2 0.5 }\n"
                              "Shape { appearance Appearance { material Material { } } "
                              "geometry IndexedFaceSet { coord Coordinate { point [ -3 -2 0, 3 -2 0, 3 2 0, -3 2 0 ] } "
                              "coordIndex [ 0 1 2 3 -1 ] } }\n",
                              96, 72, log))
        << log;
    const int underTheLight = pixels.At(10, 60)[0];
    const int farCorner = pixels.At(86, 12)[0];
    EXPECT_GT(underTheLight, 120);
    EXPECT_LT(farCorner, 60);
}

} // namespace
