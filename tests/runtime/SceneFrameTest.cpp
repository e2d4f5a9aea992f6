#include "runtime/support/RuntimeTestEnv.h"

#include "nodes/structure/NavigationInfo.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneFrame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(SceneFrameTest, FixedStepsAdvanceTheClockAndTheWorldOnlyOnceItIsReady) {
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Immersive\n"
                                    "DEF N NavigationInfo { transitionType \"LINEAR\" transitionTime 0.5 }\n"
                                    "DEF A Viewpoint { position 0 0 10 }\nDEF B Viewpoint { position 0 0 -10 }\n",
                                    ".x3dv");
    core::Registry& registry = env.browser.registry;
    env.world->SetState(core::RootNode::StateParsed);
    env.Scenes().SetCurrentScene(env.world.Get());
    registry.SetEventTime(100.0);
    EXPECT_FALSE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.25));
    EXPECT_DOUBLE_EQ(registry.GetEventTime(), 100.25);
    EXPECT_FLOAT_EQ(registry.GetFrameTime(), 0.25f);

    env.world->SetState(core::RootNode::StateCachesBuilt);
    core::SceneActivation::ActivateScene(registry, *env.world);
    EXPECT_EQ(env.world->GetState(), core::RootNode::StateCurrent);
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_TRUE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.25));
    env.Bind("B");
    auto& info = static_cast<core::NavigationInfo&>(*env.Node("N"));
    info.GetTransitionCompleteField().GetValue() = false;
    core::SceneFrame::StepFixed(registry, env.Scenes(), 0.25);
    runtimetest::ExpectNear(env.WorldPosition(), {0, 0, 0});
    core::SceneFrame::StepFixed(registry, env.Scenes(), 0.25);
    runtimetest::ExpectNear(env.WorldPosition(), {0, 0, -10});
    EXPECT_TRUE(info.GetTransitionCompleteField().GetValue());
    EXPECT_DOUBLE_EQ(registry.GetEventTime(), 101.75);
}

TEST(SceneFrameTest, LoadDriverRunsAWorldForTheAskedBrowserTime) {
    testsupport::TempHome home;
    const std::string path = home.Root() + "/still.wrl";
    std::ofstream(path) << "#VRML V2.0 utf8\nViewpoint {}\nShape { geometry Box {} }\n";
    worldload::LoadOptions options;
    options.seconds = 1.5;
    const worldload::WorldLoadReport report = worldload::LoadWorld(path, options);
    EXPECT_TRUE(report.loaded);
    EXPECT_EQ(report.framesRun, 90u);
    EXPECT_NE(report.Format().find("nodes: 3  errors: 0  warnings: 0  frames: 90\n"), std::string::npos)
        << report.Format();
    EXPECT_EQ(worldload::LoadWorld(path).framesRun, 0u);
}

} // namespace
