/*
 * Checks quaternions against the axis and angle rotations they are built from: conversion both
 * ways, products, turning a vector and interpolation. A last test covers rotations that carry one
 * vector onto another. Several of these methods write into an argument and return a reference to
 * it, so the tests compare addresses too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"

namespace core {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectQuat(const Quaternion<float>& q, float x, float y, float z, float w, float tol = 1e-6f) {
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

void ExpectRotation(const Rotation4<float>& r, float x, float y, float z, float angle, float tol = 1e-6f) {
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.z, z, tol);
    EXPECT_NEAR(r.angle, angle, tol);
}

TEST(QuaternionTest, FromRotationAndBack) {
    EXPECT_EQ(Quaternion<float>(Rotation4<float>(0, 0, 1, 0)), Quaternion<float>(0, 0, 0, 1));
    // A zero axis with angle 0 must not divide by zero.
    EXPECT_EQ(Quaternion<float>(Rotation4<float>(0, 0, 0, 0)), Quaternion<float>(0, 0, 0, 1));
    // The axis of length 2 is brought to unit length first. A half turn then gives z = sin(pi/2) =
    // 1 and w close to 0.
    ExpectQuat(Quaternion<float>(Rotation4<float>(0, 0, 2, kPi)), 0, 0, 1, std::cos(kPi / 2));
    ExpectQuat(Quaternion<float>().FromAxisAngle(3, 0, 0, 0), 0, 0, 0, 1);

    Rotation4<float> out(9, 9, 9, 9);
    EXPECT_EQ(&Quaternion<float>(0, 0, 0, 1).ToRotation(out), &out);
    // At angle 0 the axis is undefined; (1,0,0) is returned, and the nines show that the four
    // fields were written.
    EXPECT_EQ(out, Rotation4<float>(1, 0, 0, 0));

    Quaternion<float>(Rotation4<float>(0, 1, 0, 1.25f)).ToRotation(out);
    ExpectRotation(out, 0, 1, 0, 1.25f);
}

TEST(QuaternionTest, ProductTurnsByOtherFirst) {
    Quaternion<float> aboutZ(Rotation4<float>(0, 0, 1, kPi / 2));
    Quaternion<float> aboutX(Rotation4<float>(1, 0, 0, kPi / 2));
    Quaternion<float> q = aboutZ;
    q *= aboutX;
    // y turns about x to z; z stays under the turn about z.
    Vec3<float> v(0, 1, 0);
    // In the other order y would turn about z to (-1,0,0) and stay there under the turn about x.
    q.RotateVector(v);
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 0, 1e-6);
    EXPECT_NEAR(v.z, 1, 1e-6);

    Vec3<float> x(1, 0, 0);
    aboutZ.RotateVector(x);
    EXPECT_NEAR(x.x, 0, 1e-6);
    EXPECT_NEAR(x.y, 1, 1e-6);
}

TEST(QuaternionTest, Slerp) {
    Quaternion<float> a(Rotation4<float>(0, 0, 1, 0.2f));
    const Quaternion<float> b(Rotation4<float>(0, 0, 1, 1.2f));

    Quaternion<float> start = a, out;
    // The member Slerp writes its result both to out and to the object itself, so start is a copy
    // and is reset before the third call.
    start.Slerp(out, b, 0);
    EXPECT_EQ(out, a);
    EXPECT_EQ(start, a);

    start.Slerp(out, b, 1);
    EXPECT_EQ(out, b);
    EXPECT_EQ(start, b);

    start = a;
    start.Slerp(out, b, 0.5f);
    EXPECT_EQ(start, out);
    Rotation4<float> r;
    out.ToRotation(r);
    // Halfway between the angles 0.2 and 1.2 lies 0.7.
    ExpectRotation(r, 0, 0, 1, 0.7f, 1e-5f);

    // q and -q are the same rotation: the result stays q.
    const Quaternion<float> minus(-a.x, -a.y, -a.z, -a.w);
    for (float t : {0.25f, 0.5f, 0.75f}) {
        // The dot product here is -1; without a sign change the two would cancel to zero at t =
        // 0.5.
        Quaternion<float> s = Slerp(a, minus, t);
        ExpectQuat(s, a.x, a.y, a.z, a.w);
    }

    // Nearly equal quaternions blend linearly.
    const Quaternion<float> c(0, 0, 0, 1), d(0, 0, 0.001f, 0.9999995f);
    Quaternion<float> lin = Slerp(c, d, 0.5f);
    ExpectQuat(lin, 0, 0, 0.0005f, 0.99999975f);
    EXPECT_EQ(c, Quaternion<float>(0, 0, 0, 1));
}

TEST(RotationTest, FromVectors) {
    // The axis is the normalised cross product, so lengths such as 2 and 3 do not matter. Where it
    // vanishes a fixed axis steps in: parallel or zero vectors give y with angle 0, and opposite
    // ones a perpendicular axis with angle pi.
    struct Case {
        Vec3<float> from, to;
        Rotation4<float> expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1, kPi / 2}}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0, 0}},
        {{0, 1, 0}, {0, -1, 0}, {0, 0, -1, kPi}},   {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0, kPi}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0, 0}},       {{2, 0, 0}, {0, 0, 3}, {0, -1, 0, kPi / 2}},
    };
    for (const Case& c : cases) {
        Rotation4<float> out;
        EXPECT_EQ(&Rotation4<float>::FromVectors(out, c.from, c.to), &out);
        ExpectRotation(out, c.expected.x, c.expected.y, c.expected.z, c.expected.angle);
    }
}

} // namespace
} // namespace core
