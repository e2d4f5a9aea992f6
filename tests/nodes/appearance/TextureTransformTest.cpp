/*
 * Checks the matrix that TextureMatrix::Build makes from a transform node by sending sample points
 * through it. A table pairs a node type and its settings with an input point and the expected
 * output, which pins down the order of translation, scale, rotation, centre and row flip. Two
 * smaller tests cover when the result counts as an identity and how MultiTextureTransform hands a
 * transform to each unit.
 */
#include "AppearanceTestEnv.h"

#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "nodes/appearance/MultiTextureTransform.h"
#include "nodes/appearance/TextureMatrix.h"
#include "nodes/appearance/TextureTransform.h"
#include "nodes/appearance/TextureTransform3D.h"
#include "nodes/appearance/TextureTransformMatrix3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

// An empty setUp leaves the node at its defaults. topRowFirst goes to Build and asks for the
// vertical flip; in and out are the point before and after the matrix.
struct MatrixCase {
    const char* what;
    const char* node;
    std::function<void(NodeBase&)> setUp;
    bool topRowFirst;
    Vec3<float> in;
    Vec3<float> out;
};

TEST(TextureTransformTest, TextureMatrixMapsCoordinatesInTheRendererOrder) {
    const float quarter = std::numbers::pi_v<float> / 2;
    // Wraps a setter for the concrete type so that it fits the table's NodeBase signature. The
    // cast is unchecked, so the node name in the same row must create a TextureTransform. The
    // setter is captured by value because the wrapper outlives this call.
    auto node2D = [](std::function<void(TextureTransform&)> f) {
        return [f](NodeBase& n) { f(static_cast<TextureTransform&>(n)); };
    };
    auto node3D = [](std::function<void(TextureTransform3D&)> f) {
        return [f](NodeBase& n) { f(static_cast<TextureTransform3D&>(n)); };
    };
    const std::vector<MatrixCase> cases = {
        {"default", "TextureTransform", nullptr, false, {0.3f, 0.7f, 0}, {0.3f, 0.7f, 0}},
        {"translation before scale",
         "TextureTransform",
         node2D([](TextureTransform& t) {
             // Translation acts first: (0 + 0.25) * 2 = 0.5. Scaling first would leave x at 0.25.
             t.translation.GetValue() = {0.25f, 0};
             t.scale.GetValue() = {2, 2};
         }),
         false,
         {0, 0, 0},
         {0.5f, 0, 0}},
        {"scale about the centre keeps it",
         "TextureTransform",
         node2D([](TextureTransform& t) {
             // The centre is subtracted before scaling and added back after: (0.5 - 0.5) * 2 + 0.5
             // = 0.5.
             t.center.GetValue() = {0.5f, 0.5f};
             t.scale.GetValue() = {2, 2};
         }),
         false,
         {0.5f, 0.5f, 0},
         {0.5f, 0.5f, 0}},
        {"scale about the centre moves the origin",
         "TextureTransform",
         node2D([](TextureTransform& t) {
             // Same settings, other point: (0 - 0.5) * 2 + 0.5 = -0.5 on both axes. This tells
             // scaling about the centre from scaling about the origin, which would give 0.
             t.center.GetValue() = {0.5f, 0.5f};
             t.scale.GetValue() = {2, 2};
         }),
         false,
         {0, 0, 0},
         {-0.5f, -0.5f, 0}},
        {"rotation turns counter-clockwise",
         "TextureTransform",
         node2D([quarter](TextureTransform& t) { t.rotation.GetValue() = quarter; }),
         false,
         {1, 0, 0},
         {0, 1, 0}},
        {"flip of a top-row-first texture",
         "TextureTransform",
         nullptr,
         true,
         {0.25f, 0.25f, 0},
         {0.25f, 0.75f, 0}},
        {"flip comes after the transform",
         "TextureTransform",
         node2D([](TextureTransform& t) {
             // The transform moves y to 0.5 and the flip gives 1 - 0.5 = 0.5. With the flip first,
             // y would become 1 and then 1.5.
             t.translation.GetValue() = {0, 0.5f};
         }),
         true,
         {0, 0, 0},
         {0, 0.5f, 0}},
        {"3D scale about the centre",
         "TextureTransform3D",
         node3D([](TextureTransform3D& t) {
             // A different factor per axis exposes mixed-up components: (0 - 1) * 2 + 1 = -1, and
             // likewise -2 for factor 3 and -3 for factor 4.
             t.center.GetValue() = {1, 1, 1};
             t.scale.GetValue() = {2, 3, 4};
         }),
         false,
         {0, 0, 0},
         {-1, -2, -3}},
        {"3D rotation about an unnormalised axis",
         "TextureTransform3D",
         node3D([quarter](TextureTransform3D& t) {
             // The axis has length 5, so it must be normalised before use for the point to keep
             // its distance from the origin.
             t.rotation.GetValue() = {0, 0, 5, quarter};
         }),
         false,
         {1, 0, 0},
         {0, 1, 0}},
        {"3D zero axis rotates nothing",
         "TextureTransform3D",
         node3D([](TextureTransform3D& t) {
             // An axis of length zero cannot be normalised; the angle of 1 must then have no
             // effect and must not bring NaN into the matrix.
             t.rotation.GetValue() = {0, 0, 0, 1};
         }),
         false,
         {0.5f, 0.5f, 0.5f},
         {0.5f, 0.5f, 0.5f}},
        {"free matrix",
         "TextureTransformMatrix3D",
         [](NodeBase& n) {
             // The offset stands in the fourth group of four values, as for row vectors: x = 1 * 2
             // + 0.5 = 2.5. Read the other way round, the 0.5 would not reach x.
             static_cast<TextureTransformMatrix3D&>(n).matrix.GetValue() =
                 Matrix4<float>(2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);
         },
         false,
         {1, 1, 0},
         {2.5f, 1, 0}},
        {"no transform node", "MultiTextureTransform", nullptr, false, {0.3f, 0.7f, 0}, {0.3f, 0.7f, 0}},
    };
    AppearanceTestEnv env;
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.what);
        SPtr<NodeBase> node = env.Make(c.node);
        ASSERT_TRUE(node);
        // Calling an empty std::function throws, and the rows that use defaults carry none.
        if (c.setUp)
            c.setUp(*node);
        const Matrix4<float> m = TextureMatrix::Build(node.Get(), c.topRowFirst);
        // TransformPoint changes its argument in place, so it works on a copy and the const case
        // stays as it was.
        Vec3<float> p = c.in;
        m.TransformPoint(p);
        // A tolerance is needed because the float quarter turn is not exact, so its cosine is a
        // tiny value and not 0.
        EXPECT_NEAR(p.x, c.out.x, 1e-6f);
        EXPECT_NEAR(p.y, c.out.y, 1e-6f);
        EXPECT_NEAR(p.z, c.out.z, 1e-6f);
    }
}

// Only rotation or scale bring the centre in, so a centre alone leaves the matrix the identity.
TEST(TextureTransformTest, DefaultsAndACentreAloneKeepTheIdentity) {
    AppearanceTestEnv env;
    SPtr<TextureTransform> transform = env.Make<TextureTransform>("TextureTransform");
    EXPECT_TRUE(TextureMatrix::Build(transform.Get(), false).IsIdentityKind());
    transform->center.GetValue() = {0.5f, 0.5f};
    EXPECT_TRUE(TextureMatrix::Build(transform.Get(), false).IsIdentityKind());
    // The temporary node lives until the end of the full expression, long enough for Build to read
    // it.
    EXPECT_TRUE(TextureMatrix::Build(env.Make("TextureTransform3D").Get(), false).IsIdentityKind());
    SPtr<TextureTransformMatrix3D> free = env.Make<TextureTransformMatrix3D>("TextureTransformMatrix3D");
    EXPECT_TRUE(free->matrix.GetValue().IsIdentityKind());
}

TEST(TextureTransformTest, EachUnitTakesItsEntryAndUnitsBeyondTakeNone) {
    AppearanceTestEnv env;
    SPtr<MultiTextureTransform> multi = env.Make<MultiTextureTransform>("MultiTextureTransform");
    SPtr<NodeBase> first = env.Make("TextureTransform");
    SPtr<NodeBase> nested = env.Make("MultiTextureTransform");
    multi->textureTransform.AddNode(first.Get());
    multi->textureTransform.AddNode(nested.Get());
    EXPECT_EQ(multi->GetUnitTransform(0), first.Get());
    // Unit 1 does have an entry, but a nested MultiTextureTransform is not handed out as a unit's
    // transform. The result is null, just as for unit 2, which lies past the end of the list.
    EXPECT_EQ(multi->GetUnitTransform(1), nullptr);
    EXPECT_EQ(multi->GetUnitTransform(2), nullptr);
}

} // namespace
