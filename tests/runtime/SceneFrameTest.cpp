/*
 * Checks how stepping a scene frame by frame drives the event clock, viewpoint flights, the
 * navigation layer, late framing and per-frame counts, mostly without drawing anything. Apart from
 * the load driver test, the tests build a world from text in a RuntimeTestEnv, mark it
 * StateCachesBuilt, make it the current scene and activate it, and then call SceneFrame. That
 * order matters, because a step on a world that is merely parsed moves the clock and returns
 * false. Results are read back from the registry, the avatar or the nodes' own fields, so state
 * left by one step is the starting point of the next.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "nodes/particles/ParticleSimulation.h"
#include "nodes/particles/ParticleSystem.h"
#include "nodes/sound/AudioClip.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LayerSet.h"
#include "nodes/structure/NavigationInfo.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneFrame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Eight steps of 0.25 s run in all: one refused, four idle and three for the flight, so the clock
// goes from 100 to 102. The step size is exact in binary, which lets the times be compared without
// a tolerance.
TEST(SceneFrameTest, FixedStepsAdvanceTheClockAndTheWorldOnlyOnceItIsReady) {
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Immersive\n"
                                    "DEF N NavigationInfo { transitionType \"LINEAR\" transitionTime 0.5 }\n"
                                    "DEF A Viewpoint { position 0 0 10 }\nDEF B Viewpoint { position 0 0 -10 }\n",
                                    ".x3dv");
    core::Registry& registry = env.browser.registry;
    // A parsed world is not ready to run: the step below returns false, yet the event time and the
    // frame time still move on.
    env.world->SetState(core::RootNode::StateParsed);
    env.Scenes().SetCurrentScene(env.world.Get());
    registry.SetEventTime(100.0);
    EXPECT_FALSE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.25));
    EXPECT_DOUBLE_EQ(registry.GetEventTime(), 100.25);
    EXPECT_FLOAT_EQ(registry.GetFrameTime(), 0.25f);

    // ActivateScene takes the world from StateCachesBuilt to StateCurrent, and from then on
    // StepFixed returns true.
    env.world->SetState(core::RootNode::StateCachesBuilt);
    core::SceneActivation::ActivateScene(registry, *env.world);
    EXPECT_EQ(env.world->GetState(), core::RootNode::StateCurrent);
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_TRUE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.25));
    env.Bind("B");
    auto& info = static_cast<core::NavigationInfo&>(*env.Node("N"));
    // Cleared by hand so that a TRUE read later can only come from the flight to B.
    info.GetTransitionCompleteField().GetValue() = false;
    core::SceneFrame::StepFixed(registry, env.Scenes(), 0.25);
    // The LINEAR flight lasts 0.5 s, so one step of 0.25 s is halfway from z 10 to z -10, which is
    // z 0.
    runtimetest::ExpectNear(env.WorldPosition(), {0, 0, 0});
    core::SceneFrame::StepFixed(registry, env.Scenes(), 0.25);
    runtimetest::ExpectNear(env.WorldPosition(), {0, 0, -10});
    EXPECT_FALSE(info.GetTransitionCompleteField().GetValue()) << "at the end, not past it";
    // Completion takes one more step after the arrival: the step that reaches progress 1 places
    // the viewer at B and leaves the field FALSE.
    core::SceneFrame::StepFixed(registry, env.Scenes(), 0.25);
    EXPECT_TRUE(info.GetTransitionCompleteField().GetValue());
    EXPECT_DOUBLE_EQ(registry.GetEventTime(), 102.0);
}

// The step compares the active layer with what it last saw, not with the current navigation scene.
// Otherwise the world chosen by hand below would be replaced by the second layer on the next step.
TEST(SceneFrameTest, NavigationFollowsTheLayerSetsActiveLayerWhenItChanges) {
    runtimetest::RuntimeTestEnv env("#X3D V3.3 utf8\nPROFILE Full\n"
                                    "DEF Set LayerSet { activeLayer 2 order [0 1 2] layers [\n"
                                    "  DEF First Layer { children Viewpoint { } }\n"
                                    "  DEF Second Layer { children Viewpoint { } }\n"
                                    "] }\n",
                                    ".x3dv");
    core::Registry& registry = env.browser.registry;
    env.world->SetState(core::RootNode::StateCachesBuilt);
    env.Scenes().SetCurrentScene(env.world.Get());
    core::SceneActivation::ActivateScene(registry, *env.world);
    core::SceneBase* const world = &env.world->GetRootScene();
    core::SceneBase* const second = env.Node("Second")->GetScene();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->IsNavigable());
    // The first step already applies the activeLayer 2 written in the file, without any change to
    // the field.
    ASSERT_TRUE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.1));
    EXPECT_EQ(registry.GetNavigationScene(), second);
    // The pointer's scene, which drawing and picking start from, stays the world's.
    EXPECT_EQ(registry.GetCurrentScene(), world);
    // A choice made since holds until the field changes again.
    registry.SetNavigationScene(world);
    ASSERT_TRUE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.1));
    EXPECT_EQ(registry.GetNavigationScene(), world);
    auto& set = static_cast<core::LayerSet&>(*env.Node("Set"));
    // One change of activeLayer and the scene that navigation must use after the next step.
    struct Row {
        int active;
        core::SceneBase* navigation;
    };
    // Layer 1, back to the world, then a layer that does not exist, which changes nothing.
    for (const Row& row : {Row{1, env.Node("First")->GetScene()}, Row{0, world}, Row{7, world}}) {
        set.GetActiveLayerField().GetValue() = row.active;
        ASSERT_TRUE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.1));
        EXPECT_EQ(registry.GetNavigationScene(), row.navigation) << row.active;
    }
}

// Goes through the load driver instead of RuntimeTestEnv, with a real file in a temporary home
// folder.
TEST(SceneFrameTest, LoadDriverRunsAWorldForTheAskedBrowserTime) {
    testsupport::TempHome home;
    const std::string path = home.Root() + "/still.wrl";
    std::ofstream(path) << "#VRML V2.0 utf8\nViewpoint {}\nShape { geometry Box {} }\n";
    worldload::LoadOptions options;
    options.seconds = 1.5;
    const worldload::WorldLoadReport report = worldload::LoadWorld(path, options);
    EXPECT_TRUE(report.loaded);
    // 1.5 s of browser time at 60 frames a second makes 90 frames.
    EXPECT_EQ(report.framesRun, 90u);
    // The three nodes are the Viewpoint, the Shape and the Box.
    EXPECT_NE(report.Format().find("nodes: 3  errors: 0  warnings: 0  frames: 90\n"), std::string::npos)
        << report.Format();
    // With default options the world is loaded but no frame is run.
    EXPECT_EQ(worldload::LoadWorld(path).framesRun, 0u);
}

TEST(SceneFrameTest, ParticleSystemsWaitForTheirDrawnFrames) {
    // The simulation half of a frame draws nothing, so no system ages, however many frames run.
    runtimetest::RuntimeTestEnv env("#X3D V3.3 utf8\nPROFILE Full\n"
                                    "DEF P ParticleSystem { emitter PointEmitter { } }\n"
                                    "Transform { children DEF T ParticleSystem { creationRate 20 emitter PointEmitter { } } }\n",
                                    ".x3dv");
    core::Registry& registry = env.browser.registry;
    env.world->SetState(core::RootNode::StateCachesBuilt);
    env.Scenes().SetCurrentScene(env.world.Get());
    core::SceneActivation::ActivateScene(registry, *env.world);
    for (int frame = 0; frame < 10; ++frame)
        ASSERT_TRUE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.1));
    // P sits at the root and T below a Transform, so both places are covered.
    for (const char* name : {"P", "T"}) {
        auto* system = dynamic_cast<core::ParticleSystem*>(env.Node(name));
        ASSERT_NE(system, nullptr) << name;
        const core::ParticleSimulation* simulation = system->GetSimulation();
        // A system that has no simulation yet counts as one with zero particles, so the null
        // pointer is an accepted result here.
        EXPECT_EQ(simulation ? simulation->GetParticles().size() : 0u, 0u) << name;
    }
}

TEST(SceneFrameTest, SoundsWithoutAnAudioEngineStayIdle) {
    // No render engine, so no audio engine: the frames run, and a clip nobody hears never learns its length.
    runtimetest::RuntimeTestEnv env("#VRML V2.0 utf8\nSound { source DEF C AudioClip { loop TRUE url \"a.wav\" } }\n"
                                    "Sound2D { source USE C }\n");
    core::Registry& registry = env.browser.registry;
    env.world->SetState(core::RootNode::StateCachesBuilt);
    env.Scenes().SetCurrentScene(env.world.Get());
    core::SceneActivation::ActivateScene(registry, *env.world);
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.1));
    auto* clip = dynamic_cast<core::AudioClip*>(env.Node("C"));
    ASSERT_NE(clip, nullptr);
    // -1 is the duration of a clip whose length is not known.
    EXPECT_EQ(clip->GetDuration(), -1.0f);
    EXPECT_FALSE(clip->GetIsActiveField().GetValue());
    // The test writes no a.wav, so the missing message shows that the frames did not even try to
    // open it.
    EXPECT_EQ(registry.TakeLogText().find("Cannot open sound file"), std::string::npos);
}

// A world without a viewpoint whose content is all in an Inline that arrives after the world started (a
// file over HTTP) is framed when the content comes, as a local file is framed at once; a user who already
// moved keeps the place, and a world with a viewpoint is never framed.
TEST(SceneFrameTest, ContentArrivingInAnEmptyWorldIsFramedUnlessTheUserMoved) {
    // Each case builds a fresh world: an empty one is framed, one where the user moved is not, and
    // one with its own viewpoint is not.
    const struct {
        const char* extra;
        bool userMoves;
        bool framed;
    } cases[] = {{"", false, true}, {"", true, false}, {"Viewpoint { position 0 0 10 }\n", false, false}};
    for (const auto& c : cases) {
        runtimetest::RuntimeTestEnv env(std::string("#VRML V2.0 utf8\n") + c.extra +
                                        "DEF In Inline { url \"far.wrl\" }\n");
        // Written after the environment is built, because the folder belongs to it, and before
        // LoadContent needs the file.
        std::ofstream(env.home.Root() + "/far.wrl") << "#VRML V2.0 utf8\nTransform { translation 40 20 -30 "
                                                       "children Shape { geometry Box { size 8 8 8 } } }\n";
        core::Registry& registry = env.browser.registry;
        env.world->SetState(core::RootNode::StateCachesBuilt);
        env.Scenes().SetCurrentScene(env.world.Get());
        core::SceneActivation::ActivateScene(registry, *env.world);
        // One step runs while the Inline is still empty, so the content arrives in a world that
        // has already started.
        ASSERT_TRUE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.1));
        if (c.userMoves)
            env.Scenes().MoveAvatar(&env.Avatar(), core::Vec3<float>(0, 0, -1), core::NavigationRotation{});
        // Taken after the user's move but before the next step. The move is along z and may still
        // be pending, which is why the unframed cases compare x and y and leave z out.
        const core::Vec3<float> before = env.Avatar().GetPosition();
        // Loading by hand stands in for the late arrival of the content.
        ASSERT_TRUE(static_cast<core::Inline&>(*env.Node("In")).LoadContent());
        for (int frame = 0; frame < 2; ++frame)
            ASSERT_TRUE(core::SceneFrame::StepFixed(registry, env.Scenes(), 0.1));
        const core::Vec3<float> after = env.Avatar().GetPosition();
        if (c.framed) {
            // Framed from the unchanged view direction: straight in front of the box's centre.
            EXPECT_NEAR(after.x, 40, 1e-3) << c.extra;
            EXPECT_NEAR(after.y, 20, 1e-3) << c.extra;
            // The box is 8 deep and centred at z -30, so its front face is at -26 and the viewer
            // must end up in front of that.
            EXPECT_GT(after.z, -30 + 4) << c.extra;
        } else {
            EXPECT_NEAR(after.x, before.x, 1e-3) << c.extra << c.userMoves;
            EXPECT_NEAR(after.y, before.y, 1e-3) << c.extra << c.userMoves;
        }
    }
}

// Run adds to the counts it is given and does not reset them: two sensors served in two runs make
// 4. Disabled sensors count too, and so does the one inside the Group.
TEST(SceneFrameTest, CountsWhatTheStepsServedForTheStatistics) {
    runtimetest::RuntimeTestEnv env("#X3D V3.3 utf8\nPROFILE Full\n"
                                    "WebSocketSensor { enabled FALSE }\n"
                                    "Group { children WebSocketSensor { enabled FALSE } }\n",
                                    ".x3dv");
    core::Registry& registry = env.browser.registry;
    env.world->SetState(core::RootNode::StateCachesBuilt);
    env.Scenes().SetCurrentScene(env.world.Get());
    core::SceneActivation::ActivateScene(registry, *env.world);
    core::SceneFrameCounts counts;
    ASSERT_TRUE(core::SceneFrame::Run(registry, env.Scenes(), *env.world, &counts));
    ASSERT_TRUE(core::SceneFrame::Run(registry, env.Scenes(), *env.world, &counts));
    EXPECT_EQ(counts.webSocketSensors, 4);
}

} // namespace
