#include "render/caches/BackgroundSphere.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using core::BackgroundSphere;
using core::Color3;

constexpr float kPi = 3.1415927f;
const Color3<float> kBlue{0, 0, 1};
const Color3<float> kWhite{1, 1, 1};
const Color3<float> kRed{1, 0, 0};

void ExpectColor(const core::Color4<float>& c, const Color3<float>& rgb, float alpha) {
    EXPECT_FLOAT_EQ(c.r, rgb.r);
    EXPECT_FLOAT_EQ(c.g, rgb.g);
    EXPECT_FLOAT_EQ(c.b, rgb.b);
    EXPECT_FLOAT_EQ(c.a, alpha);
}

TEST(BackgroundSphere, SkyFromOneAngleInsertsAHalfwayRingBlendedInHsv) {
    BackgroundSphere sky;
    sky.BuildSky({kPi}, {kBlue, kWhite}, 0.5f, 1);
    EXPECT_EQ(sky.ringCount, 2);
    ASSERT_EQ(sky.vertices.size(), 28u); // cap, no band, cap
    Color3<float> half{0.5f, 0.5f, 1};
    ExpectColor(sky.colors[0], kBlue, 0.5f);
    ExpectColor(sky.colors[1], half, 0.5f);
    ExpectColor(sky.colors[14], kWhite, 0.5f);
    ExpectColor(sky.colors[15], half, 0.5f);
    EXPECT_FLOAT_EQ(sky.vertices[0].y, 1);
    EXPECT_FLOAT_EQ(sky.vertices[14].y, -1);
    // The first ring lies on the equator; the cap rings run in opposite directions round it.
    EXPECT_NEAR(sky.vertices[1].y, 0, 1e-6);
    EXPECT_FLOAT_EQ(sky.vertices[1].z, 1);
    EXPECT_NEAR(sky.vertices[4].x, -1, 1e-6);
    EXPECT_NEAR(sky.vertices[18].x, 1, 1e-6);
    EXPECT_FLOAT_EQ(sky.vertices[13].z, sky.vertices[1].z);
}

TEST(BackgroundSphere, SkyWithTwoAnglesHasOneBandAndThePoleTakesTheLastColour) {
    BackgroundSphere sky;
    sky.BuildSky({1.0f, 2.0f}, {kBlue, kWhite, kRed}, 1, 1);
    BackgroundSphere::Rings rings = BackgroundSphere::MakeRings({1.0f, 2.0f}, {kBlue, kWhite, kRed}, true);
    EXPECT_EQ(rings.angles, (std::vector<float>{1.0f, 2.0f, kPi}));
    EXPECT_EQ(sky.ringCount, 3);
    ASSERT_EQ(sky.vertices.size(), 14u + 26u + 14u);
    ExpectColor(sky.colors[14], kWhite, 1); // band: upper ring
    ExpectColor(sky.colors[15], kRed, 1);   // band: lower ring
    ExpectColor(sky.colors[40], kRed, 1);   // bottom pole
    EXPECT_FLOAT_EQ(sky.vertices[41].y, std::cos(2.0f));
}

TEST(BackgroundSphere, GroundWithOneAngleIsASingleCapBelowTheHorizon) {
    BackgroundSphere ground;
    ground.BuildGround({1.2f}, {kRed, kWhite}, 1, 2);
    EXPECT_EQ(ground.ringCount, 1);
    ASSERT_EQ(ground.vertices.size(), 14u);
    EXPECT_FLOAT_EQ(ground.vertices[0].y, -2);
    EXPECT_FLOAT_EQ(ground.vertices[1].y, -std::cos(1.2f) * 2);
    ExpectColor(ground.colors[1], kWhite, 1);
}

TEST(BackgroundSphere, BadInputBuildsNothingOrStaysBounded) {
    BackgroundSphere ground;
    ground.BuildGround({1.0f}, {}, 1, 1);
    EXPECT_TRUE(ground.vertices.empty());
    EXPECT_EQ(ground.ringCount, 0);

    float inf = std::numeric_limits<float>::infinity();
    BackgroundSphere::Rings rings = BackgroundSphere::MakeRings({inf}, {kBlue, kWhite}, true);
    EXPECT_LE(rings.angles.size(), 6u);
}

} // namespace
