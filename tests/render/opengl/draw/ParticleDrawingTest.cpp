#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

// 64 x 48 pixels from 10 units away: one unit at the origin spans about 5.8 pixels.
class ParticleDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // One resting particle at the origin, drawn in front of a black background; `around` opens a group
    // around the system.
    bool Draw(const std::string& system, const std::string& around = "") {
        const std::string particles = "ParticleSystem { emitter PointEmitter { speed 0 } creationRate 1000 "
                                      "maxParticles 1 lifetimeVariation 0 " +
                                      system + " }";
        const std::string world = "#X3D V3.3 utf8\nPROFILE Full\nNavigationInfo { headlight FALSE }\n"
                                  "Background { skyColor 0 0 0 }\nViewpoint { position 0 0 10 }\n" +
                                  (around.empty() ? particles : around + " children " + particles + " }") +
                                  "\n";
        std::string log;
        const bool ok = pixels.Render(world, 64, 48, log);
        EXPECT_TRUE(ok) << log;
        return ok;
    }

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

constexpr const char* kRed = "colorRamp Color { color [1 0 0] } colorKey [0] ";

struct Probe {
    int x;
    int y;
    bool lit;
};

TEST_F(ParticleDrawingTest, EachGeometryTypeCoversItsShapeInTheParticleColour) {
    // A quad spans the particle size either side of its centre (about 11.6 pixels for size 2).
    const std::vector<Probe> quad = {{32, 24, true}, {23, 15, true},  {41, 15, true},  {23, 33, true},
                                     {41, 33, true}, {17, 24, false}, {47, 24, false}, {32, 8, false}};
    // Points and sprites are as wide in pixels as the particle.
    const std::vector<Probe> point = {{32, 24, true}, {29, 21, true}, {38, 24, false}, {32, 30, false}};
    const std::vector<Probe> box = {{32, 24, true}, {28, 20, true}, {40, 24, false}};
    struct Case {
        std::string system;
        std::string around;
        const std::vector<Probe>* probes;
    };
    const Case cases[] = {
        {"particleSize 2 2", "", &quad},
        // Triangles cover the whole quad, each of its four corners included.
        {"geometryType \"TRIANGLE\" particleSize 2 2", "", &quad},
        // Quads face the viewer whatever turns the system.
        {"particleSize 2 2", "Transform { rotation 0 1 0 1.2", &quad},
        {"geometryType \"POINT\" particleSize 9 9", "", &point},
        {"geometryType \"SPRITE\" particleSize 9 9", "", &point},
        // Copies of the geometry glow in the particle colour when no material is given.
        {"geometryType \"GEOMETRY\" geometry Box { size 2 2 2 }", "", &box},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Draw(kRed + c.system, c.around));
        for (const Probe& probe : *c.probes) {
            const auto p = pixels.At(probe.x, probe.y);
            if (probe.lit) {
                EXPECT_GT(p[0], 200) << c.system << " at " << probe.x << "," << probe.y;
                EXPECT_LT(p[1] + p[2], 60) << c.system << " at " << probe.x << "," << probe.y;
            } else {
                EXPECT_LT(p[0] + p[1] + p[2], 30) << c.system << " at " << probe.x << "," << probe.y;
            }
        }
    }
}

TEST_F(ParticleDrawingTest, CopiesWithoutAMaterialAreLitAsTheDefaultMaterialAndGlowInTheirColour) {
    // Under the headlight the default diffuse grey lights the box's front; the red glow adds to it.
    std::string log;
    ASSERT_TRUE(pixels.Render("#X3D V3.3 utf8\nPROFILE Full\nBackground { skyColor 0 0 0 }\n"
                              "Viewpoint { position 0 0 10 }\n"
                              "ParticleSystem { emitter PointEmitter { speed 0 } creationRate 1000 maxParticles 1 "
                              "lifetimeVariation 0 " + std::string(kRed) +
                                  "geometryType \"GEOMETRY\" geometry Box { size 2 2 2 } }\n",
                              64, 48, log))
        << log;
    const auto p = pixels.At(32, 24);
    EXPECT_GT(p[0], 240) << log;
    EXPECT_GT(p[1], 150);
    EXPECT_GT(p[2], 150);
}

TEST_F(ParticleDrawingTest, MaterialsAndTransparencyApplyToTheWholeSystem) {
    struct Case {
        const char* appearance;
        std::array<int, 3> centre;
    };
    const Case cases[] = {
        // Without a ramp the particles are white.
        {"", {255, 255, 255}},
        // A material gives the colour and the ramp is not read; half transparent over black halves it.
        {"appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } }",
         {0, 255, 0}},
        {"appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 1 0 transparency "
         "0.5 } }",
         {0, 128, 0}},
    };
    for (const Case& c : cases) {
        const std::string ramp = c.appearance[0] ? kRed : "";
        ASSERT_TRUE(Draw(std::string(c.appearance) + " particleSize 2 2 " + ramp));
        const auto p = pixels.At(32, 24);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], c.centre[k], 12) << c.appearance << " channel " << k;
    }
}

} // namespace
