/*
 * Checks the small value types: vectors, default rotations and matrices, and the colour
 * conversions between RGB and HSV. The colour functions work on arrays of three floats, with hue
 * in degrees and -1 as the hue of a grey. Color3 and Color4 members are expected to give the same
 * results, the refusals included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/ColorHSV.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"

namespace core {
namespace {

TEST(VectorTest, NormalizeLeavesZeroAndScalesOthers) {
    Vec3<float> zero;
    // A zero vector has no direction and stays as it is, so there is no division by zero.
    zero.Normalize();
    EXPECT_EQ(zero, Vec3<float>(0, 0, 0));

    Vec2<double> v(3, 4);
    // Normalize returns the vector itself, so calls can be chained. The length is 5, giving 0.6
    // and 0.8.
    EXPECT_EQ(&v.Normalize(), &v);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);

    Vec3<float> withNaN(1, std::numeric_limits<float>::quiet_NaN(), 0);
    // A NaN length does not count as zero, so the division spreads NaN to the components that were
    // valid.
    withNaN.Normalize();
    EXPECT_TRUE(std::isnan(withNaN.x));
    EXPECT_TRUE(std::isnan(withNaN.z));
}

TEST(VectorTest, CosAngleCrossAndComponentOperations) {
    // The cosine with a zero vector is defined as 0 instead of NaN. The next line divides by the
    // lengths: -2 / (1 * 2) = -1.
    EXPECT_EQ(Vec3<float>::CosAngle({1, 0, 0}, {0, 0, 0}), 0.0f);
    EXPECT_EQ(Vec3<float>::CosAngle({1, 0, 0}, {-2, 0, 0}), -1.0f);

    Vec3<double> out;
    EXPECT_EQ(&Vec3<double>(1, 0, 0).Cross({0, 1, 0}, out), &out);
    EXPECT_EQ(out, Vec3<double>(0, 0, 1));

    Vec4<float> a(1, 2, 3, 4), b(2, 3, 4, 5);
    EXPECT_EQ(-a, Vec4<float>(-1, -2, -3, -4));
    EXPECT_EQ(a + b, Vec4<float>(3, 5, 7, 9));
    EXPECT_EQ(b - a, Vec4<float>(1, 1, 1, 1));
    EXPECT_EQ(a * b, Vec4<float>(2, 6, 12, 20));
    EXPECT_EQ(a * 2.0f, Vec4<float>(2, 4, 6, 8));
    EXPECT_EQ(a.Dot(b), 40.0f);
    EXPECT_EQ(a[3], 4.0f);
    // A true division, not a product with the reciprocal.
    Vec3<float> thirds = Vec3<float>(0.3f, 1, 49) / 49.0f;
    EXPECT_EQ(thirds.z, 1.0f);
    EXPECT_EQ(thirds.x, 0.3f / 49.0f);
}

TEST(VectorTest, Defaults) {
    EXPECT_EQ(Vec3<double>(), Vec3<double>(0, 0, 0));
    Rotation4<float> r(1, 2, 3, 4);
    r.MakeDefault();
    // The default rotation has angle 0 about z, not a zero axis.
    EXPECT_EQ(r, Rotation4<float>(0, 0, 1, 0));
    EXPECT_EQ(Rotation4<double>(), Rotation4<double>(0, 0, 1, 0));

    Matrix4<float> m4;
    Matrix3<float> m3;
    EXPECT_EQ(m4.kind, 1);
    EXPECT_EQ(m3.kind, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m4.e[i], (i % 5 == 0) ? 1.0f : 0.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m3.e[i], (i % 4 == 0) ? 1.0f : 0.0f);
}

TEST(VectorTest, MatrixWithIdentityElementsFromDataIsGeneral) {
    const float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Matrix4<float> m;
    m.SetElements(values);
    // The mark is not derived from the elements: data that happens to hold an identity counts as
    // general, and copies keep that.
    EXPECT_EQ(m.kind, 0);
    Matrix3<double> m3(1, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(m3.kind, 0);
    Matrix4<float> copy = m;
    EXPECT_EQ(copy.kind, 0);
}

// Serves both directions, so in holds RGB for one test and HSV for the other.
struct HsvCase {
    float in[3];
    float out[3];
};

TEST(ColorTest, RGBToHSV) {
    // Saturation is (max - min) / max. For (0.5,0.25,0) that is 1, and the hue is 60 * 0.25 / 0.5
    // = 30. For (1,0,0.5) the hue would be -30 and is moved up to 330.
    const HsvCase cases[] = {
        {{0.5f, 0.5f, 0.5f}, {-1, 0, 0.5f}},
        {{0, 0, 0}, {-1, 0, 0}},
        {{1, 0, 0}, {0, 1, 1}},
        {{1, 1, 0}, {60, 1, 1}},
        {{1, 0, 0.5f}, {330, 1, 1}},
        {{0, 1, 1}, {180, 1, 1}},
        {{0, 0, 1}, {240, 1, 1}},
        {{0.5f, 0.25f, 0}, {30, 1, 0.5f}},
    };
    for (const HsvCase& c : cases) {
        float hsv[3];
        RGBToHSV(c.in, hsv);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(hsv[i], c.out[i]) << c.in[0] << " " << c.in[1] << " " << c.in[2] << " #" << i;
    }
}

TEST(ColorTest, HSVToRGB) {
    // Three times -1 marks input that was refused. Hue 0 with saturation 0 is refused because a
    // grey must carry hue -1; 400 and -30 are out of range, while 360 is accepted and means the
    // same as 0.
    const HsvCase cases[] = {
        {{-1, 0, 0.5f}, {0.5f, 0.5f, 0.5f}},
        {{0, 0, 0.5f}, {-1, -1, -1}},
        {{360, 1, 1}, {1, 0, 0}},
        {{120, 1, 1}, {0, 1, 0}},
        {{400, 1, 1}, {-1, -1, -1}},
        {{-30, 1, 1}, {-1, -1, -1}},
        {{330, 1, 1}, {1, 0, 0.5f}},
        {{240, 0.5f, 1}, {0.5f, 0.5f, 1}},
        {{60, 1, 1}, {1, 1, 0}},
        {{300, 1, 1}, {1, 0, 1}},
    };
    for (const HsvCase& c : cases) {
        float rgb[3];
        HSVToRGB(c.in, rgb);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(rgb[i], c.out[i], 1e-5) << c.in[0] << " " << c.in[1] << " " << c.in[2] << " #" << i;
    }
    // Huge and NaN hues are rejected rather than converted to an integer sector.
    for (float h : {1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        const float hsv[3] = {h, 1, 1};
        float rgb[3];
        HSVToRGB(hsv, rgb);
        EXPECT_EQ(rgb[0], -1.0f);
    }
}

TEST(ColorTest, InterpolateHSVTakesTheShorterArc) {
    struct Case {
        float a[3];
        float b[3];
        float t;
        float out[3];
    };
    // A hue difference beyond 180 is wrapped by 360. From 0 to 240 it becomes -120, and half of
    // that lands on -60, or 300. From 300 to 60 it becomes +120, and t = 1.5 gives 480, which
    // wraps to 120.
    const Case cases[] = {
        {{350, 1, 1}, {10, 1, 1}, 0.5f, {0, 1, 1}},           // through 360
        {{10, 1, 1}, {350, 1, 1}, 0.25f, {5, 1, 1}},          // backwards through 0
        {{0, 1, 1}, {180, 1, 1}, 0.5f, {90, 1, 1}},           // exactly 180 is not wrapped
        {{0, 1, 1}, {240, 1, 1}, 0.5f, {300, 1, 1}},          // red to blue passes magenta
        {{-1, 0, 0.5f}, {0, 1, 1}, 0.5f, {0, 0.5f, 0.75f}},   // a grey takes the other hue
        {{120, 1, 1}, {-1, 0, 0}, 0.5f, {120, 0.5f, 0.5f}},
        {{-1, 0, 1}, {-1, 0, 0}, 0.5f, {-1, 0, 0.5f}},        // two greys stay grey
        {{-1, 0, 1}, {200, 0, 1}, 0.5f, {-1, 0, 1}},          // blended saturation 0 is a grey
        {{300, 1, 1}, {60, 1, 1}, 1.5f, {120, 1, 1}},         // t is not clamped; the hue wraps
    };
    for (const Case& c : cases) {
        float out[3];
        core::InterpolateHSV(out, c.a, c.b, c.t);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.out[i], 1e-4) << c.a[0] << " -> " << c.b[0] << " at " << c.t << " #" << i;
    }
}

TEST(ColorTest, ColorMembersUseTheConversions) {
    Color4<float> c(0, 0, 0, 0.25f);
    // The fourth argument replaces the earlier alpha of 0.25.
    c.SetHSV(120, 1, 1, 0.75f);
    EXPECT_EQ(c, Color4<float>(0, 1, 0, 0.75f));
    float h, s, v, a;
    c.GetHSV(h, s, v, a);
    EXPECT_FLOAT_EQ(h, 120);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(v, 1);
    EXPECT_FLOAT_EQ(a, 0.75f);

    Color3<float> grey(0.5f, 0.5f, 0.5f);
    grey.GetHSV(h, s, v);
    EXPECT_EQ(h, -1.0f);
    // The refused input overwrites the colour with -1 instead of leaving the old grey; a hue of
    // -1, as GetHSV returned it, would have been accepted.
    grey.SetHSV(0, 0, 0.5f);
    EXPECT_EQ(grey, Color3<float>(-1, -1, -1));
}

} // namespace
} // namespace core
