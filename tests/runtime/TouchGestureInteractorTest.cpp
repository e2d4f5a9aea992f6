#include "runtime/support/RuntimeTestEnv.h"

#include "runtime/TouchGestureInteractor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::TouchGesture;
using core::TouchGestureAnalyzer;
using core::Vec3;

struct TouchNavigationTest : ::testing::Test {
    TouchNavigationTest() {
        registry().SetNavigationScene(&env.world->GetRootScene());
        registry().SetCurrentScene(&env.world->GetRootScene());
        env.Avatar().speed = 2.0f;
        env.Avatar().SetNavigationMode(registry().GetNavigationTypeId("FLY"));
    }
    core::Registry& registry() { return env.browser.registry; }
    // Queues the gestures, runs one update and steps the avatar; answers its position.
    Vec3<float> After(const std::vector<TouchGesture>& gestures) {
        for (const TouchGesture& g : gestures)
            touch.OnGesture(g);
        touch.Update();
        env.Avatar().Update(0.0f);
        return env.Avatar().GetPosition();
    }
    static TouchGesture Manipulate(float x, float y, float scale) {
        return TouchGesture{TouchGestureAnalyzer::Manipulate, {x, y}, {scale, 0}};
    }

    runtimetest::RuntimeTestEnv env{"#X3D V3.0 utf8\nPROFILE Immersive\n", ".x3dv"};
    core::TouchGestureInteractor touch{&env.browser.registry};
};

TEST_F(TouchNavigationTest, SpreadingZoomsAlongTheDirectionFixedAtTheFirstManipulation) {
    const TouchGesture begin{TouchGestureAnalyzer::Begin, {0, 0}, {}};
    // 0.2 to 0.3 of the window: 100 x 0.1 x speed 2 forward.
    runtimetest::ExpectNear(After({begin, Manipulate(0, 0, 0.2f), Manipulate(0, 0, 0.25f), Manipulate(0, 0, 0.3f)}),
                            {0, 0, -20});
    registry().modifierKeys = 1; // Shift: five times the zoom
    runtimetest::ExpectNear(After({begin, Manipulate(0, 0, 0.2f), Manipulate(0, 0, 0.3f)}), {0, 0, -120});
}

TEST_F(TouchNavigationTest, TheFirstManipulationPansByItsOwnOffsetAndNoneDoesNotMove) {
    const TouchGesture begin{TouchGestureAnalyzer::Begin, {0, 0}, {}};
    runtimetest::ExpectNear(After({begin, Manipulate(0.1f, 0, 0.2f)}), {-0.8f, 0, 0}); // 0.1 x 2 x 4, to the left
    env.Avatar().SetNavigationMode(registry().GetNavigationTypeId("NONE"));
    runtimetest::ExpectNear(After({begin, Manipulate(0.5f, 0.5f, 0.2f), Manipulate(0.9f, 0.9f, 0.5f)}), {-0.8f, 0, 0});
    EXPECT_EQ(touch.GetQueuedCount(), 0u);
}

// The gestures go to the scene under the fingers, not to the one the keyboard steers: while that scene
// has no avatar they wait in the queue.
TEST_F(TouchNavigationTest, GesturesWaitWhileTheSceneUnderTheFingersHasNoAvatar) {
    const TouchGesture begin{TouchGestureAnalyzer::Begin, {0, 0}, {}};
    registry().SetCurrentScene(nullptr);
    runtimetest::ExpectNear(After({begin, Manipulate(0.1f, 0, 0.2f)}), {0, 0, 0});
    EXPECT_EQ(touch.GetQueuedCount(), 2u);
    registry().SetCurrentScene(&env.world->GetRootScene());
    runtimetest::ExpectNear(After({}), {-0.8f, 0, 0});
    EXPECT_EQ(touch.GetQueuedCount(), 0u);
}

} // namespace
