#include "render/opengl/RenderRecords.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootNode.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryList.h"
#include "support/NodeTestEnv.h"

namespace core {
namespace {

TEST(RenderRecords, ShapeRecordKeepsItsPointInEyeSpace) {
    testsupport::NodeTestEnv env{BuiltInNodeClasses()};
    SPtr<NodeBase> shape = env.Make("Shape");
    ASSERT_TRUE(shape);
    const OpenGLObject plain(shape.Get(), Matrix4<float>::Identity(), {1.0f, 2.0f, 3.0f}, false);
    EXPECT_EQ(Matrix4<float>::kIdentity, plain.matrix.kind);
    EXPECT_EQ((Vec3<float>{1.0f, 2.0f, 3.0f}), plain.eyePoint);

    Matrix4<float> moved;
    moved.AppendTranslation(0.0f, 0.0f, -10.0f);
    const OpenGLObject far(shape.Get(), moved, {1.0f, 2.0f, 3.0f}, true);
    EXPECT_EQ(Matrix4<float>::kGeneral, far.matrix.kind);
    EXPECT_FLOAT_EQ(-7.0f, far.eyePoint.z);
    EXPECT_TRUE(far.inRenderGroup);
    const OpenGLLight light(shape.Get(), moved, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(-10.0f, light.eyePoint.z);
}

TEST(RenderRecords, PerspectiveMatchesTheGLFrustum) {
    RenderProjection projection;
    projection.orthographic = true;
    projection.SetPerspective(0.7f, 1.0f, 1.0f, 1000.0f);
    EXPECT_FALSE(projection.orthographic);
    EXPECT_NEAR(0.365f, projection.top, 0.001f);
    EXPECT_NEAR(-0.365f, projection.left, 0.001f);
    EXPECT_FLOAT_EQ(projection.top, projection.right);
    EXPECT_FLOAT_EQ(1000.0f, projection.farDistance);
    // Stored transposed: the GL's element 14 sits at 11 and its -1 at 14.
    EXPECT_NEAR(-1.002f, projection.matrix.e[10], 0.001f);
    EXPECT_NEAR(-2.002f, projection.matrix.e[11], 0.001f);
    EXPECT_FLOAT_EQ(-1.0f, projection.matrix.e[14]);
    EXPECT_NEAR(1.0f / std::tan(0.35f), projection.matrix.e[5], 0.0001f);
    EXPECT_EQ(0.0f, projection.matrix.e[15]);
    EXPECT_EQ(Matrix4<float>::kGeneral, projection.matrix.kind);
}

TEST(RenderRecords, RootNeedsItsOwnSceneUnlessALayerBringsOne) {
    testsupport::NodeTestEnv env{BuiltInNodeClasses()};
    RootNode& root = *env.world;
    EXPECT_FALSE(NeedsOwnRenderScene(root));
    const struct {
        const char* only;
        bool needs;
    } cases[] = {{"Layer3D", false}, {"Layer2D", false}, {"OrderedGroup", false}, {"Transform", true}};
    for (const auto& item : cases) {
        root.GetChildren().Clear();
        SPtr<NodeBase> node = env.Make(item.only);
        ASSERT_TRUE(node) << item.only;
        root.GetChildren().AddNode(node.Get());
        ASSERT_EQ(1u, root.GetChildren().GetCount()) << item.only;
        EXPECT_EQ(item.needs, NeedsOwnRenderScene(root)) << item.only;
    }
    SPtr<NodeBase> second = env.Make("Group");
    root.GetChildren().AddNode(second.Get());
    EXPECT_TRUE(NeedsOwnRenderScene(root));
}

} // namespace
} // namespace core
