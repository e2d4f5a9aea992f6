/*
 * Flies an avatar along recorded viewpoints and checks when each flight starts, where it leads and
 * what is left in the world afterwards. The recorder holds the list and its current index, and the
 * tour reads from it, binding a temporary viewpoint for the flight while the avatar runs the
 * transition. Time passes only through AdvanceTransition, so every frame and position can be
 * worked out exactly.
 */
#include "io/support/IoTestEnv.h"

#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "io/SceneReaders.h"
#include "io/viewpoints/RecordedViewpoint.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "nodes/structure/Viewpoint.h"
#include "runtime/Avatar.h"
#include "runtime/ViewpointTour.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using core::RecordedViewpoint;
using core::Rotation4;
using core::Vec3;
using core::ViewpointRecorder;
using core::ViewpointTour;

std::unique_ptr<RecordedViewpoint> Record(const std::string& description, Vec3<float> position,
                                          Rotation4<float> orientation = {0, 0, 1, 0}) {
    auto record = std::make_unique<RecordedViewpoint>();
    record->description = description;
    record->position = position;
    record->orientation = orientation;
    return record;
}

struct ViewpointTourTest : ::testing::Test {
    ViewpointTourTest() {
        core::RegisterSceneReaders(env.registry);
        env.registry.SetCurrentScene(&env.world->GetRootScene());
        env.registry.SetNavigationScene(&env.world->GetRootScene());
    }
    // Clear runs while the scenes are still registered and the world exists, so the temporary
    // viewpoint is gone before either goes away.
    ~ViewpointTourTest() override {
        tour.Clear();
        env.registry.SetCurrentScene(nullptr);
        env.registry.SetNavigationScene(nullptr);
    }
    core::Avatar& Avatar() { return static_cast<core::Avatar&>(*env.world->GetAvatar()); }

    iotest::IoTestEnv env;
    ViewpointRecorder recorder{&env.registry};
    // Holds on to the registry and the recorder, so it is declared after both and destroyed before
    // them.
    ViewpointTour tour{&env.registry, recorder};
};

TEST_F(ViewpointTourTest, TourFliesToEveryRecordInOrderThreeSecondsApart) {
    tour.StartTour();
    tour.UpdateTour(); // an empty list: nothing
    EXPECT_FALSE(Avatar().IsTransitionRunning());
    EXPECT_EQ(tour.GetTourViewpoint(), nullptr);

    for (float x : {10.0f, 20.0f, 30.0f})
        recorder.AddViewpoint(Record("v", {x, 0, 0}));
    tour.StartTour();
    // Starting selects the first record but does not fly yet: the loop sees the viewpoint change
    // in the UpdateTour of frame 0. The limit of 40 frames ends the loop even if the tour never
    // stops.
    EXPECT_EQ(recorder.GetCurrent(), 0);
    std::vector<int> flightFrames;
    std::vector<float> startX;
    for (int frame = 0; frame < 40 && tour.IsTourRunning(); ++frame) {
        Avatar().AdvanceTransition(0.5); // the navigation step runs before the tour step
        const core::Viewpoint* before = tour.GetTourViewpoint();
        tour.UpdateTour();
        // A new temporary viewpoint marks the start of a flight. The position read right after it
        // is where the avatar sets off, so startX holds 0, 10 and 20, each the goal of the flight
        // before.
        if (tour.GetTourViewpoint() != before) {
            flightFrames.push_back(frame);
            Vec3<float> position;
            Rotation4<float> orientation;
            Avatar().GetWorldPosition(position, orientation);
            startX.push_back(position.x);
            EXPECT_TRUE(tour.GetTourViewpoint()->GetJumpField().GetValue());
            EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), tour.GetTourViewpoint());
        }
    }
    EXPECT_FALSE(tour.IsTourRunning());
    // Six half-second steps bring a 3-second flight to its end, the seventh ends it.
    EXPECT_EQ(flightFrames, (std::vector<int>{0, 7, 14}));
    EXPECT_EQ(startX, (std::vector<float>{0, 10, 20}));
    // Three seconds are a whole flight, so the avatar is at the last record whether or not that
    // flight was still running when the tour stopped.
    Avatar().AdvanceTransition(3);
    Vec3<float> position;
    Rotation4<float> orientation;
    Avatar().GetWorldPosition(position, orientation);
    EXPECT_EQ(position, (Vec3<float>{30, 0, 0}));
}

TEST_F(ViewpointTourTest, FlightBindsATemporaryViewpointAndEasesTheAvatarThere) {
    auto record = Record("far", {0, 0, 8}, {0, 1, 0, 3.14159f});
    record->fieldOfView = 1.2f;
    record->centerOfRotation = {1, 1, 1};
    recorder.AddViewpoint(Record("near", {}));
    // The recorder takes ownership and record is null from here on; its fields have to be set
    // before.
    recorder.AddViewpoint(std::move(record));

    tour.GoToViewpoint(1);
    EXPECT_EQ(recorder.GetCurrent(), 1);
    core::Viewpoint* shown = tour.GetTourViewpoint();
    ASSERT_TRUE(shown);
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), shown);
    // Unlike on the tour, where jump is TRUE, a single flight leaves it FALSE.
    EXPECT_FALSE(shown->GetJumpField().GetValue());
    EXPECT_FLOAT_EQ(shown->GetFieldOfViewField().GetValue(), 1.2f);
    // Right after the call the node is at the origin, not at the recorded (0, 0, 8); the avatar's
    // world position is what travels to z = 8 below.
    EXPECT_EQ(shown->GetPositionField().GetValue(), (Vec3<float>{0, 0, 0}));
    EXPECT_EQ(env.world->GetChildren().GetCount(), 0u); // never part of the scene's own nodes
    EXPECT_EQ(Avatar().GetExplicitCenterOfRotation(), (Vec3<float>{1, 1, 1}));
    Avatar().AdvanceTransition(0.25);
    Vec3<float> position;
    Rotation4<float> orientation;
    Avatar().GetWorldPosition(position, orientation);
    // The easing follows (1 - cos(pi t)) / 2. A quarter of the one-second flight gives (1 -
    // 0.7071068) / 2 = 0.1464466, so z is about 1.17 instead of the 2 of an even speed.
    EXPECT_NEAR(position.z, 8 * 0.1464466f, 1e-4f);
    Avatar().AdvanceTransition(0.75);
    // The steps so far add up to exactly one second, which reaches the goal; a further step is
    // needed before the transition counts as ended.
    Avatar().AdvanceTransition(0.01);
    EXPECT_FALSE(Avatar().IsTransitionRunning());
    Avatar().GetWorldPosition(position, orientation);
    EXPECT_EQ(position, (Vec3<float>{0, 0, 8}));

    // From the last record the next one is the first; the earlier temporary viewpoint is gone.
    tour.GoToNextViewpoint();
    EXPECT_EQ(recorder.GetCurrent(), 0);
    EXPECT_NE(tour.GetTourViewpoint(), nullptr);
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), tour.GetTourViewpoint());
    // Exactly one entry shows that the second flight replaced the first temporary viewpoint
    // instead of adding to it.
    EXPECT_EQ(env.world->GetViewpoints().size(), 1u);

    // Clear empties the recorder as well as the tour, so the recorded list is lost with it.
    tour.Clear();
    EXPECT_EQ(tour.GetTourViewpoint(), nullptr);
    EXPECT_EQ(recorder.GetCount(), 0u);
    EXPECT_TRUE(env.world->GetViewpoints().empty());
}

} // namespace
