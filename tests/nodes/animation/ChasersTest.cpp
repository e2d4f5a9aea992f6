/*
 * Steps chaser nodes through chosen frame times and compares the events they send with exact
 * lists. The fixture puts a node into a world and logs its isActive and value_changed outputs; a
 * test then sets inputs, runs frames and takes the log. Inputs take effect with the next frame, so
 * the time of that frame is the start of a chase. Take empties the log, so each comparison covers
 * what came since the last one.
 */
#include "../interaction/InteractionTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;
using Env = InteractionTestEnv;

struct ChaserFixture : ::testing::Test {
    SPtr<NodeBase> Add(const char* type, double duration) {
        SPtr<NodeBase> node = env.Add(type);
        Env::PutTime(*node, "duration", duration);
        log.Watch(*node, "isActive");
        log.Watch(*node, "value_changed");
        return node;
    }
    // Members are destroyed in reverse order, the log before the environment. Emptying the world
    // here removes the nodes while both still exist.
    ~ChaserFixture() override { env.world->GetChildren().Clear(); }

    Env env;
    ValueLog log;
};

TEST_F(ChaserFixture, AScalarEasesInAndOutOfEachStep) {
    auto node = Add("ScalarChaser", 1);
    env.Frame(10); // the first step takes up the (equal) initial fields
    EXPECT_EQ(log.Take(), Events{});
    Env::Put(*node, "set_destination", 10.0f);
    // The chase starts here with a share of 0. The share is (1 - cos(pi t)) / 2, so a quarter of
    // the way in time gives 0.14645 of 10, and half gives 5. The end value comes at 21 and
    // isActive FALSE one frame later.
    env.Frame(20);
    env.Frame(20.25);
    env.Frame(20.5);
    env.Frame(21);
    env.Frame(21.1);
    env.Frame(21.2);
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "value_changed 0", "value_changed 1.4645",
                                  "value_changed 5", "value_changed 10", "isActive FALSE"}));
}

TEST_F(ChaserFixture, OverlappingStepsAddUp) {
    auto node = Add("ScalarChaser", 1);
    Env::Put(*node, "set_destination", 10.0f);
    env.Frame(20);
    env.Frame(20.5);
    Env::Put(*node, "set_destination", 20.0f);
    env.Frame(20.5);
    env.Frame(20.6);
    const Events events = log.Take();
    // At 20.6 the first step is 0.6 through and gives 6.5451, the second is 0.1 through and gives
    // 0.2447; together 6.7898.
    EXPECT_EQ(events.back(), "value_changed 6.7898");
}

TEST_F(ChaserFixture, WithoutADurationADestinationArrivesInTheStepThatTakesItUp) {
    auto node = Add("PositionChaser", 0);
    Env::Put(*node, "set_destination", Vec3<float>(1, 2, 3));
    env.Frame(1);
    env.Frame(2);
    env.Frame(3);
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "value_changed 1 2 3", "isActive FALSE"}));
}

TEST_F(ChaserFixture, ANewValueJumpsAndRestartsTheChaseOrSnapsWhenIdle) {
    auto node = Add("PositionChaser2D", 1);
    Env::Put(*node, "set_value", Vec2<float>(5, 5));
    env.Frame(1);
    EXPECT_EQ(log.Take(), Events{"value_changed 5 5"});
    Env::Put(*node, "set_destination", Vec2<float>(7, 7));
    env.Frame(2);
    env.Frame(2.5);
    // During a chase the new value is sent and the way to 7 starts again at 2.6, so 3.1 is
    // halfway, at 3.5. No second isActive TRUE is sent.
    Env::Put(*node, "set_value", Vec2<float>(0, 0));
    env.Frame(2.6);
    env.Frame(3.1);
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "value_changed 5 5", "value_changed 6 6",
                                  "value_changed 0 0", "value_changed 3.5 3.5"}));
    // A value and an equal destination together: one value, no chase.
    env.Frame(10);
    env.Frame(11);
    log.Take();
    Env::Put(*node, "set_value", Vec2<float>(1, 1));
    Env::Put(*node, "set_destination", Vec2<float>(1, 1));
    env.Frame(12);
    env.Frame(13);
    EXPECT_EQ(log.Take(), Events{"value_changed 1 1"});
}

TEST_F(ChaserFixture, DifferentInitialFieldsStartAChaseInTheFirstStep) {
    // Make is used instead of Add, so that the initial fields are set before the node enters the
    // world.
    SPtr<NodeBase> node = env.Make("ScalarChaser");
    Env::PutTime(*node, "duration", 1);
    Env::Put(*node, "initialValue", 2.0f);
    Env::Put(*node, "initialDestination", 4.0f);
    env.world->GetChildren().AddNode(node.Get());
    log.Watch(*node, "isActive");
    log.Watch(*node, "value_changed");
    env.Frame(5);
    env.Frame(5.5);
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "value_changed 2", "value_changed 3"}));
}

TEST_F(ChaserFixture, AnOrientationSlerpsAndReportsNoRotationAsTheXAxis) {
    auto node = Add("OrientationChaser", 1);
    Env::Put(*node, "set_destination", Rotation4<float>(0, 1, 0, 1.5708f));
    env.Frame(1);
    // Half the time gives half the angle, 0.7854 of 1.5708, about the same axis.
    env.Frame(1.5);
    env.Frame(2);
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "value_changed 1 0 0 0", "value_changed 0 1 0 0.7854",
                                  "value_changed 0 1 0 1.5708"}));
}

} // namespace
