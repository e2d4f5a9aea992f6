/*
 * Splits 3x3 and 4x4 matrices into translation, scale and rotation and compares the parts with
 * those the matrix was built from. Tables of cases run through Decompose, and the two Expect
 * helpers compare the results within a tolerance. Matrices that cannot be split must make
 * Decompose return false and leave its output arguments as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"

namespace core {
namespace {

void ExpectVec(const Vec3<double>& v, double x, double y, double z, double tol = 1e-9) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void ExpectRotation(const Rotation4<double>& r, double x, double y, double z, double angle,
                    double tol = 1e-6) {
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.z, z, tol);
    EXPECT_NEAR(r.angle, angle, tol);
}

TEST(DecompositionTest, Matrix4) {
    const double k = 1 / std::sqrt(3.0);
    struct Case {
        const char* name;
        Matrix4<double> m;
        Vec3<double> translation, scale;
        Rotation4<double> rotation;
    };
    Matrix4<double> srt;
    // These steps prepend, so a point is scaled first, then turned, then moved, which is the order
    // Decompose assumes. The axis (1,1,1) comes back at unit length, with k = 1/sqrt(3), about
    // 0.577, in each component.
    srt.Translate(5, 6, 7).Rotate(1, 1, 1, 0.7).Scale(2, 3, 4);
    // In the homogeneous case the last element 2 divides the rest: translation (4,6,8) becomes
    // (2,3,4) and scale 2 becomes 1. The mirror has determinant -1, so the three scales turn
    // negative together; what remains is diag(1,-1,-1), a half turn about x.
    const Case cases[] = {
        {"identity", Matrix4<double>(), {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0}},
        {"scale-rotate-translate", srt, {5, 6, 7}, {2, 3, 4}, {k, k, k, 0.7}},
        {"homogeneous",
         Matrix4<double>(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 4, 6, 8, 2),
         {2, 3, 4},
         {1, 1, 1},
         {1, 0, 0, 0}},
        {"mirror",
         Matrix4<double>(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
         {0, 0, 0},
         {-1, -1, -1},
         {1, 0, 0, std::numbers::pi}},
        {"half turn about y",
         Matrix4<double>(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1),
         {0, 0, 0},
         {1, 1, 1},
         {0, 1, 0, std::numbers::pi}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3<double> t, s;
        Rotation4<double> r;
        ASSERT_TRUE(c.m.Decompose(t, s, r));
        ExpectVec(t, c.translation.x, c.translation.y, c.translation.z);
        ExpectVec(s, c.scale.x, c.scale.y, c.scale.z);
        ExpectRotation(r, c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.angle);
    }
}

TEST(DecompositionTest, Matrix4FailureLeavesOutputs) {
    // The first matrix has 0 as its last element, so it cannot be divided through; the second has
    // a zero middle row and is singular.
    const Matrix4<float> bad[] = {
        Matrix4<float>(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0),
        Matrix4<float>(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
    };
    for (const Matrix4<float>& m : bad) {
        Vec3<float> t(7, 7, 7), s(8, 8, 8);
        Rotation4<float> r(9, 9, 9, 9);
        EXPECT_FALSE(m.Decompose(t, s, r));
        EXPECT_EQ(t, Vec3<float>(7, 7, 7));
        EXPECT_EQ(s, Vec3<float>(8, 8, 8));
        EXPECT_EQ(r, Rotation4<float>(9, 9, 9, 9));
    }
}

TEST(DecompositionTest, GetScaleRotation) {
    Matrix3<double> m(0, 2, 0, -3, 0, 0, 0, 0, 4); // quarter turn about z, scaled
    Vec3<double> s;
    Rotation4<double> r;
    // The scales are the row lengths 2, 3 and 4. Dividing them out leaves the rows (0,1,0),
    // (-1,0,0) and (0,0,1), which send x to y: a quarter turn about z.
    EXPECT_TRUE(m.GetScaleRotation(s, r));
    ExpectVec(s, 2, 3, 4);
    ExpectRotation(r, 0, 0, 1, std::numbers::pi / 2);
}

// The angle comes back as the one the rotation was built with, in [0, 2 pi).
TEST(DecompositionTest, Matrix3AngleMatchesRotate) {
    const double twoPi = 6.2831854820251465;
    struct Case {
        double built, decomposed;
    };
    const Case cases[] = {
        {0, 0}, {std::numbers::pi / 2, std::numbers::pi / 2},          {2.5, 2.5},
        {4, 4}, {-std::numbers::pi / 2, twoPi - std::numbers::pi / 2},
    };
    for (const Case& c : cases) {
        Matrix3<double> m;
        m.Rotate(c.built);
        m.Scale(2, 3);
        // The translation is appended and so acts last, which is why it comes back as (4,5),
        // neither scaled nor turned.
        m.AppendTranslation(4, 5);
        Vec2<double> t, s;
        // -1 lies outside the result range, so an angle that was not written would show up.
        double angle = -1;
        ASSERT_TRUE(m.Decompose(t, s, angle));
        // 2 pi is taken at single precision.
        EXPECT_NEAR(angle, c.decomposed, 1e-6) << c.built;
        EXPECT_NEAR(s.x, 2, 1e-9);
        EXPECT_NEAR(s.y, 3, 1e-9);
        EXPECT_NEAR(t.x, 4, 1e-9);
        EXPECT_NEAR(t.y, 5, 1e-9);
    }

    Matrix3<float> rotated;
    rotated.Rotate(std::numbers::pi_v<float> / 2);
    Vec2<float> t, s;
    float angle = 0;
    ASSERT_TRUE(rotated.Decompose(t, s, angle));
    EXPECT_NEAR(angle, 1.5707964f, 1e-6);
}

TEST(DecompositionTest, Matrix3Failures) {
    // The first has 0 as its last element; in the second the row (2,4) is twice (1,2), so the
    // determinant is 0.
    const Matrix3<float> bad[] = {Matrix3<float>(1, 0, 0, 0, 1, 0, 0, 0, 0),
                                  Matrix3<float>(1, 2, 0, 2, 4, 0, 0, 0, 1)};
    for (const Matrix3<float>& m : bad) {
        Vec2<float> t(7, 7), s(8, 8);
        float angle = 9;
        EXPECT_FALSE(m.Decompose(t, s, angle));
        EXPECT_EQ(t, Vec2<float>(7, 7));
        EXPECT_EQ(s, Vec2<float>(8, 8));
        EXPECT_EQ(angle, 9.0f);
    }
    Vec2<float> t, s;
    float angle = 5;
    // The last element 2 divides everything: translation (2,4) becomes (1,2) and the unit scales
    // become 0.5.
    Matrix3<float> halved(1, 0, 0, 0, 1, 0, 2, 4, 2);
    ASSERT_TRUE(halved.Decompose(t, s, angle));
    EXPECT_EQ(t, Vec2<float>(1, 2));
    EXPECT_EQ(s, Vec2<float>(0.5f, 0.5f));
    EXPECT_EQ(angle, 0.0f);
}

} // namespace
} // namespace core
