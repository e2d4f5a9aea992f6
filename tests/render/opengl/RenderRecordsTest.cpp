/*
 * Checks by plain arithmetic what the renderer's records and helpers hold: points moved into eye
 * space, a perspective projection, whether a root needs a render scene of its own, and the level a
 * GeoLOD reports. Tests that need nodes make them through a NodeTestEnv and, where a scene
 * matters, work on its world root. The last test parses a small world instead and listens through
 * a route placed on the output field.
 */
#include "render/opengl/RenderRecords.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/fields/NodeField.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/routes/Route.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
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
    // The point goes through the matrix: z is 3 + (-10) = -7. The light below starts at the
    // origin, so it lands on the translation itself.
    EXPECT_FLOAT_EQ(-7.0f, far.eyePoint.z);
    EXPECT_TRUE(far.inRenderGroup);
    const OpenGLLight light(shape.Get(), moved, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(-10.0f, light.eyePoint.z);
}

TEST(RenderRecords, PerspectiveMatchesTheGLFrustum) {
    RenderProjection projection;
    // Set beforehand so that the check after SetPerspective proves the flag is cleared, not merely
    // left at its default.
    projection.orthographic = true;
    projection.SetPerspective(0.7f, 1.0f, 1.0f, 1000.0f);
    EXPECT_FALSE(projection.orthographic);
    // The angle is the full opening, so top is near * tan(0.7 / 2) = 1 * 0.365. The aspect of 1
    // makes right equal to top.
    EXPECT_NEAR(0.365f, projection.top, 0.001f);
    EXPECT_NEAR(-0.365f, projection.left, 0.001f);
    EXPECT_FLOAT_EQ(projection.top, projection.right);
    EXPECT_FLOAT_EQ(1000.0f, projection.farDistance);
    // Stored transposed: the GL's element 14 sits at 11 and its -1 at 14.
    EXPECT_NEAR(-1.002f, projection.matrix.e[10], 0.001f);
    // With near 1 and far 1000 this is -2 * 1000 * 1 / 999 = -2.002, and the element before it is
    // -1001 / 999 = -1.002.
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
        // Each case needs its node as the sole child; a child left from the case before would
        // change the answer.
        root.GetChildren().Clear();
        SPtr<NodeBase> node = env.Make(item.only);
        ASSERT_TRUE(node) << item.only;
        root.GetChildren().AddNode(node.Get());
        ASSERT_EQ(1u, root.GetChildren().GetCount()) << item.only;
        EXPECT_EQ(item.needs, NeedsOwnRenderScene(root)) << item.only;
    }
    // The Transform of the last case is still a child, so the root now holds two.
    SPtr<NodeBase> second = env.Make("Group");
    root.GetChildren().AddNode(second.Get());
    EXPECT_TRUE(NeedsOwnRenderScene(root));
}

TEST(RenderRecords, GeoLODLevelIsZeroOnlyWithinRange) {
    Matrix4<float> viewer;
    viewer.AppendTranslation(0.0f, 0.0f, -10.0f);
    // The viewer matrix shifts z by -10, so a centre at the origin is 10 away. Range 20 gives
    // level 0, while range 10 gives 1 because a distance equal to the range counts as outside. The
    // centre at z 8 ends up 2 away, inside range 5.
    const struct {
        Vec3<float> center;
        float range;
        int32_t level;
    } cases[] = {{{0, 0, 0}, 20.0f, 0}, {{0, 0, 0}, 10.0f, 1}, {{0, 0, 0}, 5.0f, 1}, {{0, 0, 8}, 5.0f, 0},
                 {{0, 0, 0}, 0.0f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.level, GeoLODLevelFor(viewer, c.center, c.range)) << c.center.z << " " << c.range;
}

// Counts the events of one output field.
struct GeoLODLevelCounter : Route {
    // Attaches itself to the field, so creating the object is enough to start listening. The
    // vector is held by reference and must outlive the events.
    explicit GeoLODLevelCounter(NodeField& field, std::vector<int32_t>& seen) : m_seen(seen) {
        m_sourceField = &field;
        field.AddRoute(this);
    }
    // The cast holds only for a field of type SFInt32, as level_changed is declared in the test's
    // PROTO. No event loop runs in the test, so the entries must arrive while SetGeoLODLevel is
    // running.
    void Queue() override { m_seen.push_back(static_cast<SF<int32_t>*>(m_sourceField)->GetValue()); }
    std::vector<int32_t>& m_seen;
};

TEST(RenderRecords, GeoLODLevelIsSentEveryTimeItIsSet) {
    testsupport::NodeTestEnv env{BuiltInNodeClasses()};
    RegisterSceneReaders(env.registry);
    // The PROTO gives the first child a level_changed output without needing a real GeoLOD; the
    // plain Group becomes child 1, the node that lacks the output.
    ASSERT_TRUE(env.registry.CreateSceneFromString(
        "#VRML V2.0 utf8\nPROTO GeoLODStandIn [ eventOut SFInt32 level_changed ] { Group {} }\nGeoLODStandIn {}\n"
        "Group {}\n",
        &env.world->GetChildren(), "", "VRML", false))
        << env.registry.GetLogText();
    NodeBase* geoLOD = env.world->GetChildren().GetNode(0);
    ASSERT_TRUE(geoLOD);
    const uint16_t index = geoLOD->GetFieldIndex("level_changed");
    ASSERT_NE(kNoFieldIndex, index);
    std::vector<int32_t> seen;
    new GeoLODLevelCounter(*geoLOD->GetField(index), seen);
    // Ten equal values must give ten events: a setter that skipped unchanged values would leave
    // fewer zeros in the list.
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_TRUE(SetGeoLODLevel(*geoLOD, 0));
    EXPECT_TRUE(SetGeoLODLevel(*geoLOD, 1));
    std::vector<int32_t> expected(10, 0);
    expected.push_back(1);
    EXPECT_EQ(expected, seen);
    // A node without the output is left alone.
    EXPECT_FALSE(SetGeoLODLevel(*env.world->GetChildren().GetNode(1), 0));
}

} // namespace
} // namespace core
