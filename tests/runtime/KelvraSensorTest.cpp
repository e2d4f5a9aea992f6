// The viewer-state sensor reports the window size of the shown world and the clip distances of the
// avatar of its own scene or layer, each only when it changed.
#include "runtime/support/RuntimeTestEnv.h"

#include "core/abstract/Group3DBase.h"
#include "core/scene/SceneBase.h"
#include "nodes/interaction/KelvraSensor.h"

#include <gtest/gtest.h>

namespace {

using core::KelvraSensor;

struct KelvraSensorTest : ::testing::Test {
    KelvraSensorTest()
        : env("#VRML V2.0 utf8\n"
              "DEF K KelvraSensor { }\n"
              "LayerSet { layers [ DEF L Layer { children Group { children DEF KL KelvraSensor { } } } ] }\n") {}
    KelvraSensor& Sensor(const char* name) { return static_cast<KelvraSensor&>(*env.Node(name)); }
    core::Avatar& LayerAvatar() { return static_cast<core::Avatar&>(*env.Node("L")->GetScene()->GetAvatar()); }
    int Frame() { return KelvraSensor::UpdateAll(*env.world); }
    void ExpectState(const char* name, float width, float height, float nearClip, float farClip) {
        SCOPED_TRACE(name);
        KelvraSensor& sensor = Sensor(name);
        EXPECT_EQ(sensor.renderWindowSize.GetValue(), core::Vec2<float>(width, height));
        EXPECT_FLOAT_EQ(sensor.nearClip.GetValue(), nearClip);
        EXPECT_FLOAT_EQ(sensor.farClip.GetValue(), farClip);
    }
    runtimetest::RuntimeTestEnv env;
};

TEST_F(KelvraSensorTest, ReportsWindowAndOwnAvatarOnlyOnChange) {
    LayerAvatar().SetProjection(0.8f, 0.5f, 20.0f);
    EXPECT_EQ(Frame(), 2);
    ExpectState("K", 400, 400, 0.01f, 1000.0f);
    ExpectState("KL", 400, 400, 0.5f, 20.0f);
    EXPECT_EQ(Frame(), 0);

    // Every sensor sees the whole window; only the world's avatar changed.
    env.world->GetRootScene().SetViewportSize(1024, 768);
    env.Avatar().SetProjection(0.8f, 0.1f, 300.0f);
    EXPECT_EQ(Frame(), 2);
    ExpectState("K", 1024, 768, 0.1f, 300.0f);
    ExpectState("KL", 1024, 768, 0.5f, 20.0f);
    EXPECT_EQ(Frame(), 0);
}

TEST_F(KelvraSensorTest, OnlyPlacedSensorsAreUpdated) {
    core::SPtr<KelvraSensor> loose(new KelvraSensor(env.world.Get()));
    EXPECT_EQ(Frame(), 2);
    EXPECT_EQ(loose->renderWindowSize.GetValue(), core::Vec2<float>(0, 0));
    // One that lost its parent keeps its updates but, without a scene above it, its clip outputs.
    core::SPtr<core::NodeBase> keep(env.Node("KL"));
    static_cast<core::Group3DBase&>(*keep->GetFirstParent()).GetChildrenField().Clear();
    env.world->GetRootScene().SetViewportSize(640, 480);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(Sensor("K").renderWindowSize.GetValue(), core::Vec2<float>(640, 480));
    EXPECT_EQ(static_cast<KelvraSensor&>(*keep).renderWindowSize.GetValue(), core::Vec2<float>(640, 480));
    EXPECT_FLOAT_EQ(static_cast<KelvraSensor&>(*keep).farClip.GetValue(), 1000.0f);
}

} // namespace
