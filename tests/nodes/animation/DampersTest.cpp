/*
 * Runs damper nodes through chosen frame times and checks the values they send, which approach the
 * destination exponentially. With the default tau of 1 and one order, a step of dt seconds leaves
 * exp(-dt) of the distance. The fixture starts nodes at time 100, so a first frame at 100.1 is a
 * step of 0.1 s. The tests cover the end of a motion, several orders, refused settings, arrays,
 * rotations and colours.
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
using V2 = Vec2<float>;
using V3 = Vec3<float>;

// A damper made and placed in the world at time 100, its outputs watched.
struct DamperFixture : ::testing::Test {
    SPtr<NodeBase> Add(const char* type) {
        // The time is set before the node is made, because the first step is measured from it.
        env.At(100);
        SPtr<NodeBase> node = env.Add(type);
        log.Watch(*node, "value_changed");
        log.Watch(*node, "isActive");
        return node;
    }
    // Takes the nodes out of the world while the log and the environment still exist; the log is
    // destroyed first.
    ~DamperFixture() override { env.world->GetChildren().Clear(); }

    Env env;
    ValueLog log;
};

TEST_F(DamperFixture, APositionFollowsItsDestinationAndStopsWithinTolerance) {
    auto node = Add("PositionDamper");
    Env::Put(*node, "set_destination", V3(1, 0, 0));
    env.Frame(100.1);
    // 1 - exp(-0.1) is 0.0952, and after 0.2 s in all 1 - exp(-0.2) is 0.1813.
    EXPECT_EQ(log.Take(), (Events{"value_changed 0.0952 0 0", "isActive TRUE"}));
    env.Frame(100.2);
    EXPECT_EQ(log.Take(), Events{"value_changed 0.1813 0 0"});
    env.Frame(110);
    EXPECT_EQ(log.Take(), (Events{"value_changed 1 0 0", "isActive FALSE"}));
    env.Frame(111);
    EXPECT_EQ(log.Take(), Events{});
}

// A copy (a PROTO instance's body) takes its fields without their handlers and still starts from them: it
// moves from its copied initialValue toward its copied initialDestination, as a chaser's copy does.
TEST_F(DamperFixture, ACopyStartsFromItsCopiedInitialFields) {
    auto source = Add("PositionDamper");
    Env::Put(*source, "initialValue", V3(1, 0, 0));
    Env::Put(*source, "initialDestination", V3(3, 0, 0));
    SPtr<NodeBase> copy(source->Clone(&env.world->GetChildren(), nullptr));
    ASSERT_TRUE(copy);
    env.world->GetChildren().AddNode(copy.Get());
    // The copy has a log of its own, as the source is in the world too and is watched by the
    // fixture's log.
    ValueLog copyLog;
    copyLog.Watch(*copy, "value_changed");
    copyLog.Watch(*copy, "isActive");
    env.Frame(100.1);
    // The distance from 1 to 3 shrinks to 2 x exp(-0.1) = 1.8097, which puts the value at 1.1903.
    EXPECT_EQ(copyLog.Take(), (Events{"value_changed 1.1903 0 0", "isActive TRUE"}));
    env.Frame(120);
    EXPECT_EQ(copyLog.Take(), (Events{"value_changed 3 0 0", "isActive FALSE"}));
}

TEST_F(DamperFixture, ALongRestLetsTheFirstStepArriveAtOnce) {
    auto node = Add("PositionDamper2D");
    // A frame at rest does not move the damper's clock, so the step after it still spans the 10 s
    // from 100.
    env.Frame(110);
    Env::Put(*node, "set_destination", V2(1, 2));
    env.Frame(110);
    EXPECT_EQ(log.Take(), Events{"value_changed 1 1.9999"}); // c = exp(-10): no isActive at all
}

TEST_F(DamperFixture, ADestinationAtTheValueSendsOneValueAndNoActivity) {
    auto node = Add("PositionDamper");
    Env::Put(*node, "set_destination", V3(0, 0, 0));
    env.Frame(100.1);
    env.Frame(100.2);
    EXPECT_EQ(log.Take(), Events{"value_changed 0 0 0"});
}

TEST_F(DamperFixture, ANewValueShowsOnlyWithTheNextMotion) {
    auto node = Add("PositionDamper");
    Env::Put(*node, "set_value", V3(2, 0, 0));
    env.Frame(100.1);
    EXPECT_EQ(log.Take(), Events{});
    Env::Put(*node, "set_destination", V3(2, 1, 0));
    env.Frame(100.2);
    // 0.1813 is the share for 0.2 s: the idle frame at 100.1 did not count as a step, and the
    // value set before it is where the motion starts.
    EXPECT_EQ(log.Take(), (Events{"value_changed 2 0.1813 0", "isActive TRUE"}));
}

TEST_F(DamperFixture, MoreOrdersLagBehindTheFirst) {
    auto node = Add("PositionDamper");
    Env::Put(*node, "order", 2);
    Env::Put(*node, "set_destination", V3(1, 0, 0));
    env.Frame(100.1);
    // The second stage follows the first one's new value: 0.0952 x 0.0952 = 0.0091.
    EXPECT_EQ(log.Take(), (Events{"value_changed 0.0091 0 0", "isActive TRUE"}));
}

TEST_F(DamperFixture, OrderAndTauBelowOneStageOrZeroTimeAreRefused) {
    auto node = Add("PositionDamper");
    // Refused settings leave the old ones in place, so the motion below is that of order 1 and tau
    // 1.
    Env::Put(*node, "order", 0);
    Env::Put(*node, "order", -3);
    Env::PutTime(*node, "tau", 0);
    Env::PutTime(*node, "tau", -1);
    EXPECT_EQ(Env::Read(*node, "order"), "1");
    EXPECT_EQ(Env::Read(*node, "tau"), "1");
    Env::Put(*node, "set_destination", V3(1, 0, 0));
    env.Frame(100.1);
    EXPECT_EQ(log.Take(), (Events{"value_changed 0.0952 0 0", "isActive TRUE"}));
}

TEST_F(DamperFixture, AToleranceOfZeroNeverEndsTheMotion) {
    auto node = Add("PositionDamper");
    Env::Put(*node, "tolerance", 0.0f);
    Env::Put(*node, "set_destination", V3(1, 0, 0));
    // The value prints as 1 from the second frame on, yet it is sent with every frame and isActive
    // FALSE never comes.
    for (double now : {101.0, 200.0, 300.0, 400.0})
        env.Frame(now);
    EXPECT_EQ(log.Take(), (Events{"value_changed 0.6321 0 0", "isActive TRUE", "value_changed 1 0 0",
                                  "value_changed 1 0 0", "value_changed 1 0 0"}));
}

TEST_F(DamperFixture, ArrayDampersPadTheirStagesToTheDestination) {
    auto node = Add("CoordinateDamper");
    Env::PutList<V3>(*node, "set_value", {{1, 1, 1}, {2, 2, 2}});
    // The value has two points and the destination four. The missing ones start at zero, so 10
    // becomes 0.9516 in 0.1 s, while the first two are already in place.
    Env::PutList<V3>(*node, "set_destination", {{1, 1, 1}, {2, 2, 2}, {10, 0, 0}, {0, 10, 0}});
    env.Frame(100.1);
    EXPECT_EQ(log.Take(), (Events{"value_changed 1 1 1 2 2 2 0.9516 0 0 0 0.9516 0", "isActive TRUE"}));
    // An empty destination empties the value and ends the motion in the same frame.
    Env::PutList<V3>(*node, "set_destination", {});
    env.Frame(100.2);
    EXPECT_EQ(log.Take(), (Events{"value_changed", "isActive FALSE"}));

    auto flat = Add("TexCoordDamper");
    Env::PutList<V2>(*flat, "set_destination", {{0.5f, 0.5f}});
    env.Frame(200);
    EXPECT_EQ(log.Take(), Events{"value_changed 0.5 0.5"});
}

TEST_F(DamperFixture, AnOrientationTurnsTheShortWay) {
    auto node = Add("OrientationDamper");
    // Three quarters of a turn one way is the same as a quarter turn, -1.5708, the other way.
    Env::Put(*node, "set_destination", Rotation4<float>(0, 0, 1, 4.712389f));
    env.Frame(100.1);
    const Events first = log.Take();
    // Ends the test before first[0] is read from an empty list.
    ASSERT_EQ(first.size(), 2u);
    // -0.1495 about z: a tenth of the quarter turn the other way, less the lag.
    EXPECT_EQ(first[0], "value_changed 0 0 1 6.1337");
    env.Frame(120);
    EXPECT_EQ(log.Take(), (Events{"value_changed 0 0 1 4.7124", "isActive FALSE"}));
}

// A grey has no hue of its own, so an arrival judged by hue might never come when the start is a
// pure red.
TEST_F(DamperFixture, AColourHeadingForAGreyStopsOnceItHasArrived) {
    auto node = Add("ColorDamper");
    Env::Put(*node, "set_value", Color3<float>(1, 0, 0));
    Env::Put(*node, "set_destination", Color3<float>(0.5f, 0.5f, 0.5f));
    int frames = 0;
    // Both limits end the loop even if the motion does not; the break leaves frames at the count
    // before the one that stopped it.
    for (double now = 100.1; frames < 200 && now < 200; now += 0.1, ++frames) {
        env.Frame(now);
        if (Env::Read(*node, "isActive") == "FALSE")
            break;
    }
    EXPECT_LT(frames, 100); // under 10 s of 0.1 s frames
    EXPECT_EQ(Env::Read(*node, "isActive"), "FALSE");
}

} // namespace
