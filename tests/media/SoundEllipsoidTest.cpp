/*
 * Checks the gain a listener position gets from a SoundEllipsoid: 1 within the inner ellipsoid,
 * falling towards 0 at the outer one, with the sound reported as not heard from there on. The
 * shapes run from a sphere through one stretched along its direction to degenerate ones.
 */
#include "media/SoundEllipsoid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace core {
namespace {

SoundShape Sphere(float inner, float outer) {
    SoundShape shape;
    shape.minBack = shape.minFront = inner;
    shape.maxBack = shape.maxFront = outer;
    return shape;
}

TEST(SoundEllipsoidTest, GainFallsLinearlyBetweenTheEllipsoids) {
    const SoundEllipsoid sphere(Sphere(1, 3));
    // With radii 1 and 3 the gain between them is (3 - distance) / (3 - 1): 0.5 at distance 2 and
    // 0.25 at 2.5.
    struct Case {
        Vec3<float> listener;
        bool heard;
        float gain;
    } cases[] = {
        {{0, 0, 0}, true, 1},      {{0.5f, 0, 0}, true, 1},  {{0, 2, 0}, true, 0.5f},
        {{0, 0, -2.5f}, true, 0.25f}, {{3, 0, 0}, false, 0}, // on the outer surface: not heard
        {{0, 0, 5}, false, 0},
    };
    for (const Case& c : cases) {
        float gain = -1;
        EXPECT_EQ(sphere.Gain(c.listener, gain), c.heard) << c.listener.x << " " << c.listener.y << " " << c.listener.z;
        if (c.heard) {
            EXPECT_NEAR(gain, c.gain, 1e-4f);
        }
    }
}

TEST(SoundEllipsoidTest, TheFrontReachesFurtherAlongTheDirection) {
    SoundShape shape;
    shape.direction = Vec3<float>(1, 0, 0);
    shape.minBack = 1;
    shape.minFront = 2;
    shape.maxBack = 2;
    shape.maxFront = 6;
    const SoundEllipsoid ellipsoid(shape);
    float gain = 0;
    // On this axis the inner ellipsoid runs from -1 to 2 and the outer from -2 to 6. Ahead, 4
    // gives (6 - 4) / (6 - 2) = 0.5; behind, -1.5 gives (2 - 1.5) / (2 - 1) = 0.5.
    EXPECT_TRUE(ellipsoid.Gain(Vec3<float>(1.9f, 0, 0), gain));
    EXPECT_FLOAT_EQ(gain, 1);
    EXPECT_TRUE(ellipsoid.Gain(Vec3<float>(4, 0, 0), gain));
    EXPECT_NEAR(gain, 0.5f, 1e-3f);
    EXPECT_FALSE(ellipsoid.Gain(Vec3<float>(-2.5f, 0, 0), gain));
    EXPECT_TRUE(ellipsoid.Gain(Vec3<float>(-1.5f, 0, 0), gain));
    EXPECT_NEAR(gain, 0.5f, 1e-3f);
}

TEST(SoundEllipsoidTest, DegenerateShapesGiveFiniteGains) {
    SoundShape zeroDirection = Sphere(1, 3);
    zeroDirection.direction = Vec3<float>(0, 0, 0);
    SoundShape flatInner = Sphere(0, 3);
    SoundShape maxBelowMin = Sphere(2, 1);
    SoundShape negative = Sphere(-1, 4);
    SoundShape nothing = Sphere(0, 0);
    for (const SoundShape& shape : {zeroDirection, flatInner, maxBelowMin, negative, nothing}) {
        const SoundEllipsoid ellipsoid(shape);
        for (const Vec3<float>& p : {Vec3<float>(0, 0, 0), Vec3<float>(0.5f, 0.5f, 0), Vec3<float>(0, 0, 1.5f)}) {
            float gain = 0.5f;
            // Whether such a shape is heard is left open here; only a gain that is reported must
            // lie in range.
            if (ellipsoid.Gain(p, gain)) {
                EXPECT_TRUE(std::isfinite(gain));
                EXPECT_GE(gain, 0);
                EXPECT_LE(gain, 1);
            }
        }
    }
    float gain = 0;
    // The outer surface does not count as inside, so with radius 0 even the centre is silent.
    EXPECT_FALSE(SoundEllipsoid(Sphere(0, 0)).Gain(Vec3<float>(0, 0, 0), gain));
    EXPECT_TRUE(SoundEllipsoid(flatInner).Gain(Vec3<float>(0, 1.5f, 0), gain));
    EXPECT_NEAR(gain, 0.5f, 1e-3f);
}

} // namespace
} // namespace core
