/*
 * Checks products, inverses, building steps and point transforms of the 3x3 and 4x4 matrices.
 * Points are row vectors multiplied from the left, so in a product the left matrix acts first and
 * the translation sits in the last row. A matrix also carries a kind, 1 for a known identity and 0
 * for a general one, which lets operations skip work. Many tests therefore check kind as well as
 * the elements, since the two can disagree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"

namespace core {
namespace {

// The constructor marks the result as general. Scaling touches the last element too, so it is put
// back to 1 afterwards. With scale 1 the determinant is 1.
Matrix4<float> General(float scale) {
    Matrix4<float> m(1, 2, 3, 0, 0, 1, 4, 0, 5, 6, 0, 0, 7, 8, 9, 1);
    for (float& v : m.e)
        v *= scale;
    m.e[15] = 1;
    return m;
}

// The default tolerance of 0 asks for exact equality.
void ExpectElements(const Matrix4<float>& m, const float (&expected)[16], float tolerance = 0) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.e[i], expected[i], tolerance) << "element " << i;
}

TEST(MatrixTest, ProductsSkipIdentityKindOperands) {
    const Matrix4<float> g = General(1);
    Matrix4<float> id;
    // An identity on the left takes over the other operand's elements exactly and becomes general
    // with it.
    id.MultRight(g);
    EXPECT_EQ(id.kind, 0);
    ExpectElements(id, g.e);

    Matrix4<float> m = g;
    m.MultRight(Matrix4<float>());
    ExpectElements(m, g.e);
    m.MultLeft(Matrix4<float>());
    ExpectElements(m, g.e);

    Matrix4<float> both;
    // The product of two marked identities keeps the mark.
    both.MultRight(Matrix4<float>());
    EXPECT_EQ(both.kind, 1);

    // Identity elements without the identity kind multiply in full and stay general.
    const float ident[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Matrix4<float> a;
    a.SetElements(ident);
    Matrix4<float> b;
    b.SetElements(ident);
    a.MultRight(b);
    EXPECT_EQ(a.kind, 0);
    ExpectElements(a, ident);
}

TEST(MatrixTest, ProductOrder) {
    Matrix4<float> t;
    t.Translate(1, 0, 0);
    Matrix4<float> s;
    s.Scale(2, 2, 2);
    // Row vectors: p x (S x T) scales first, then translates.
    Vec3<float> p(1, 0, 0);
    (s * t).TransformPoint(p);
    // Scaling first gives 1 * 2 + 1 = 3; translating first would give (1 + 1) * 2 = 4.
    EXPECT_EQ(p, Vec3<float>(3, 0, 0));
    Matrix4<float> left = t;
    // MultLeft puts its argument on the left, so t becomes s x t, the same product as above.
    left.MultLeft(s);
    Vec3<float> q(1, 0, 0);
    left.TransformPoint(q);
    EXPECT_EQ(q, Vec3<float>(3, 0, 0));

    Matrix3<double> a(1, 2, 0, 3, 4, 0, 0, 0, 1), b(0, 1, 0, 1, 0, 0, 5, 6, 1);
    a *= b;
    const double expected[9] = {2, 1, 0, 4, 3, 0, 5, 6, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(a.e[i], expected[i]);
}

TEST(MatrixTest, Invert) {
    Matrix4<float> d(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1);
    d.Invert();
    ExpectElements(d, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1});
    EXPECT_EQ(d.kind, 0);

    Matrix4<double> zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // A singular matrix has no inverse. Invert signals no error but turns the matrix into a marked
    // identity, so callers who need to know must test the determinant beforehand.
    zero.Invert();
    EXPECT_EQ(zero.kind, 1);
    EXPECT_EQ(zero.e[0], 1.0);
    EXPECT_EQ(zero.e[15], 1.0);

    // An identity-kind matrix is not looked at, even when someone wrote its elements.
    Matrix4<float> marked;
    marked.e[0] = 2;
    marked.Invert();
    EXPECT_EQ(marked.e[0], 2.0f);

    Matrix4<double> g(1, 2, 3, 0, 0, 1, 4, 0, 5, 6, 0, 0, 7, 8, 9, 1);
    Matrix4<double> inv = g;
    inv.Invert();
    // Elements 0, 5, 10 and 15 form the diagonal, hence the test i % 5 == 0 for the expected
    // identity.
    Matrix4<double> product = g * inv;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.e[i], i % 5 == 0 ? 1 : 0, 1e-12) << i;
    EXPECT_NEAR(g.Determinant(), 1.0, 1e-12);

    // This matrix moves the origin to (3,5), so its inverse must bring (3,5) back to the origin.
    Matrix3<float> m3(2, 0, 0, 0, 4, 0, 3, 5, 1);
    m3.Invert();
    Vec2<float> p(3, 5);
    p *= m3;
    EXPECT_EQ(p, Vec2<float>(0, 0));
    Matrix3<float> singular(1, 2, 0, 2, 4, 0, 0, 0, 1);
    singular.Invert();
    EXPECT_EQ(singular.kind, 1);
}

TEST(MatrixTest, TransposeAndDeterminant) {
    Matrix4<float> id;
    // Transposing a 4x4 identity drops the mark although the elements stay the same; the 3x3
    // version below keeps it.
    id.Transpose();
    EXPECT_EQ(id.kind, 0);
    EXPECT_EQ(id.e[5], 1.0f);

    Matrix3<float> id3;
    id3.Transpose();
    EXPECT_EQ(id3.kind, 1);

    Matrix4<float> g = General(1);
    g.Transpose();
    EXPECT_EQ(g.e[1], 0.0f);
    EXPECT_EQ(g.e[4], 2.0f);
    EXPECT_EQ(g.e[3], 7.0f);

    EXPECT_EQ(Matrix4<float>().Determinant(), 1.0f);
    // Apart from the diagonal only the last row is filled, so the determinant is the diagonal
    // product 2 * 3 * 4 * 5 = 120.
    EXPECT_EQ(Matrix4<float>(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 9, 9, 9, 5).Determinant(), 120.0f);
}

TEST(MatrixTest, BuildingStepsOnIdentity) {
    Matrix4<float> m;
    // Steps that change nothing, such as a zero move, a scale of 1 or an angle of 0, must leave
    // the identity mark in place.
    m.Translate(0, 0, 0).Scale(1, 1, 1).Rotate(1, 0, 0, 0);
    m.AppendTranslation(0, 0, 0).AppendScale(1, 1, 1).AppendRotation(0, 1, 0, 0);
    EXPECT_EQ(m.kind, 1);

    m.Translate(1, 2, 3);
    EXPECT_EQ(m.kind, 0);
    EXPECT_EQ(m.e[12], 1.0f);
    EXPECT_EQ(m.e[13], 2.0f);
    EXPECT_EQ(m.e[14], 3.0f);
    Vec3<float> origin;
    m.TransformPoint(origin);
    EXPECT_EQ(origin, Vec3<float>(1, 2, 3));

    Matrix4<float> s;
    // A scale of 0 is carried out like other factors and clears three diagonal elements; the last
    // one stays 1.
    s.AppendScale(0, 0, 0);
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.e[0], 0.0f);
    EXPECT_EQ(s.e[5], 0.0f);
    EXPECT_EQ(s.e[10], 0.0f);
    EXPECT_EQ(s.e[15], 1.0f);

    // An axis that is not of unit length is normalised; the angle is in radians.
    Matrix4<float> r;
    r.Rotate(0, 0, 2, std::numbers::pi_v<float> / 2);
    Vec3<float> p(1, 0, 0);
    r.TransformPoint(p);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    EXPECT_NEAR(p.z, 0, 1e-6);

    Matrix3<float> r3;
    r3.Rotate(std::numbers::pi_v<float> / 2);
    Vec2<float> q(1, 0);
    q *= r3;
    EXPECT_NEAR(q.x, 0, 1e-6);
    EXPECT_NEAR(q.y, 1, 1e-6);
}

// The prepended steps act before what is there, the appended ones after it.
TEST(MatrixTest, BuildingOrder) {
    const float half = std::numbers::pi_v<float> / 2;
    Matrix4<float> pre;
    pre.Translate(10, 0, 0).Rotate(0, 0, 1, half).Scale(2, 2, 2);
    Vec3<float> p(1, 0, 0);
    pre.TransformPoint(p); // scale to (2,0,0), turn to (0,2,0), move to (10,2,0)
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);

    Matrix4<float> post;
    post.AppendTranslation(10, 0, 0).AppendRotation(0, 0, 1, half).AppendScale(2, 2, 2);
    Vec3<float> q(1, 0, 0);
    post.TransformPoint(q); // move to (11,0,0), turn to (0,11,0), scale to (0,22,0)
    EXPECT_NEAR(q.x, 0, 1e-5);
    EXPECT_NEAR(q.y, 22, 1e-5);

    // The same on general matrices, against explicit products.
    Matrix4<double> g(1, 2, 3, 0.5, 0, 1, 4, 0.25, 5, 6, 0, 0, 7, 8, 9, 2);
    Matrix4<double> t;
    t.Translate(1, 2, 3);
    Matrix4<double> s;
    s.Scale(2, 3, 4);
    Matrix4<double> r;
    r.Rotate(1, 1, 0, 0.3);
    // Pairs a prepending step with the product it must equal, the step's matrix on the left of g.
    // The last column of g is not (0,0,0,1), so a shortcut that skips that column would be
    // noticed.
    struct Step {
        Matrix4<double>& (*apply)(Matrix4<double>&);
        Matrix4<double> expected;
    };
    const Step steps[] = {
        {[](Matrix4<double>& m) -> Matrix4<double>& { return m.Translate(1, 2, 3); }, t* g},
        {[](Matrix4<double>& m) -> Matrix4<double>& { return m.Scale(2, 3, 4); }, s* g},
        {[](Matrix4<double>& m) -> Matrix4<double>& { return m.Rotate(1, 1, 0, 0.3); }, r* g},
    };
    for (const Step& step : steps) {
        Matrix4<double> m = g;
        step.apply(m);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m.e[i], step.expected.e[i], 1e-12) << i;
    }

    Matrix4<float> gf(1, 2, 3, 0.5f, 0, 1, 4, 0.25f, 5, 6, 0, 0, 7, 8, 9, 2);
    Matrix4<float> tf, sf, rf;
    tf.Translate(1, 2, 3);
    sf.Scale(2, 3, 4);
    rf.Rotate(1, 1, 0, 0.3f);
    Matrix4<float> m = gf;
    // Appended steps act after the matrix, so here the step's matrix stands on the right.
    m.AppendTranslation(1, 2, 3);
    ExpectElements(m, (gf * tf).e, 1e-5f);
    m = gf;
    m.AppendScale(2, 3, 4);
    ExpectElements(m, (gf * sf).e, 1e-5f);
    m = gf;
    m.AppendRotation(1, 1, 0, 0.3f);
    ExpectElements(m, (gf * rf).e, 1e-5f);

    Matrix3<float> g3(1, 2, 0.5f, 3, 4, 0.25f, 5, 6, 2);
    Matrix3<float> t3, s3, r3;
    t3.Translate(1, 2);
    s3.Scale(2, 3);
    r3.Rotate(0.3f);
    // The steps change the matrix they are called on, so the table below starts each row from a
    // fresh copy of g3.
    struct Step3 {
        Matrix3<float> got;
        Matrix3<float> expected;
    };
    const Step3 steps3[] = {
        {Matrix3<float>(g3).Translate(1, 2), t3 * g3},
        {Matrix3<float>(g3).Scale(2, 3), s3 * g3},
        {Matrix3<float>(g3).Rotate(0.3f), r3 * g3},
        {Matrix3<float>(g3).AppendTranslation(1, 2), g3 * t3},
        {Matrix3<float>(g3).AppendScale(2, 3), g3 * s3},
        {Matrix3<float>(g3).AppendRotation(0.3f), g3 * r3},
    };
    for (const Step3& step : steps3)
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(step.got.e[i], step.expected.e[i], 1e-5) << i;
}

TEST(MatrixTest, PointAndVectorTransforms) {
    Matrix4<float> m;
    m.Translate(1, 2, 3);
    // Translate has already made the matrix general. With 2 as the last element the origin maps to
    // (1,2,3) with w = 2, and TransformPoint divides by w to give (0.5,1,1.5).
    m.e[15] = 2;
    Vec3<float> p(0, 0, 0);
    m.TransformPoint(p);
    EXPECT_EQ(p, Vec3<float>(0.5f, 1, 1.5f));

    Vec3<float> d(1, 1, 1);
    // Directions take neither the translation nor the division by w.
    m.TransformDirection(d);
    EXPECT_EQ(d, Vec3<float>(1, 1, 1));

    Vec4<double> h(0, 0, 0, 1);
    Matrix4<double> md;
    md.Translate(1, 2, 3);
    md.e[15] = 2;
    // A Vec4 keeps its own w, so nothing is divided here, unlike the Vec3 product below.
    h *= md;
    EXPECT_EQ(h, Vec4<double>(1, 2, 3, 2));

    Vec3<double> pd(0, 0, 0);
    pd *= md;
    EXPECT_EQ(pd, Vec3<double>(0.5, 1, 1.5));

    Vec3<float> v(1, 2, 3);
    // This is a plain 3x3 product without division by the third component: x and y swap, and z
    // becomes 3 * 2 = 6.
    v *= Matrix3<float>(0, 1, 0, 1, 0, 0, 0, 0, 2);
    EXPECT_EQ(v, Vec3<float>(2, 1, 6));
}

TEST(MatrixTest, SetRotation) {
    Matrix4<float> m = General(1);
    // SetRotation replaces the whole matrix, earlier translation included; an angle of 0 gives the
    // marked identity.
    m.SetRotation(Rotation4<float>(0, 0, 1, 0));
    EXPECT_EQ(m.kind, 1);

    m = General(1);
    m.SetRotation(Rotation4<float>(0, 0, 1, std::numbers::pi_v<float>));
    EXPECT_EQ(m.kind, 0);
    EXPECT_EQ(m.e[12], 0.0f);
    EXPECT_EQ(m.e[15], 1.0f);
    EXPECT_NEAR(m.e[0], -1, 1e-6);

    Matrix4<float> q = General(1);
    // The quaternion version does not set the mark, even when the elements come out as the
    // identity.
    q.SetRotationQuaternion(Quaternion<float>(0, 0, 0, 1));
    EXPECT_EQ(q.kind, 0);
    ExpectElements(q, Matrix4<float>().e);

    Matrix4<float> rq;
    rq.RotateQuaternion(Quaternion<float>(Rotation4<float>(0, 0, 1, 0.5f)));
    Matrix4<float> ra;
    ra.Rotate(0, 0, 1, 0.5f);
    EXPECT_EQ(rq.kind, 0);
    ExpectElements(rq, ra.e, 1e-6f);
}

} // namespace
} // namespace core
