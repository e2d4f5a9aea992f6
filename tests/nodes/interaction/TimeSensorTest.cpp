#include "InteractionTestEnv.h"

#include "core/scene/NodeList.h"
#include "nodes/interaction/TimeSensor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;

struct ClockFixture : ::testing::Test {
    ClockFixture() {
        clock = env.Add<TimeSensor>("TimeSensor");
        for (const char* field : {"isActive", "cycleTime", "fraction_changed", "time", "isPaused",
                                  "elapsedTime", "enabled", "stopTime", "startTime", "cycleInterval"})
            log.Watch(*clock, field);
    }
    ~ClockFixture() override { env.world->GetChildren().Clear(); }

    InteractionTestEnv env;
    SPtr<TimeSensor> clock;
    ValueLog log;
};

TEST_F(ClockFixture, ADefaultClockNeverRuns) {
    for (double now : {100.0, 100.5, 101.0, 102.0})
        env.Frame(now);
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(ClockFixture, ALoopingClockStartsAtItsStartTimeAndTicksEveryFrame) {
    InteractionTestEnv::Put(*clock, "loop", true);
    InteractionTestEnv::PutTime(*clock, "cycleInterval", 2);
    log.Take();
    env.Frame(9);
    EXPECT_EQ(log.Take(),
              (Events{"isActive TRUE", "cycleTime 0", "fraction_changed 0.5", "time 9", "elapsedTime 0"}));
    env.Frame(9.5);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 0.75", "time 9.5", "elapsedTime 0.5"}));
    // Crossing into a new cycle sends the cycle time first, with this frame's fraction.
    env.Frame(10.25);
    EXPECT_EQ(log.Take(),
              (Events{"cycleTime 10.25", "fraction_changed 0.125", "time 10.25", "elapsedTime 1.25"}));
}

TEST_F(ClockFixture, AOneShotRunEndsOnTheExactEndOfItsCycle) {
    InteractionTestEnv::PutTime(*clock, "startTime", 5);
    log.Take();
    env.Frame(4.9);
    EXPECT_EQ(log.Take(), Events{});
    env.Frame(5.25);
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "cycleTime 5", "fraction_changed 0.25", "time 5.25",
                                  "elapsedTime 0"}));
    env.Frame(6.3);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 1", "time 6", "isActive FALSE"}));
    env.Frame(7);
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(ClockFixture, ARunBetweenTwoFramesReportsOnlyItsEnd) {
    env.Frame(10);
    InteractionTestEnv::PutTime(*clock, "startTime", 10.2);
    InteractionTestEnv::PutTime(*clock, "cycleInterval", 0.5);
    log.Take();
    env.Frame(11);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 1", "time 10.7", "isActive FALSE"}));
}

TEST_F(ClockFixture, TimesSentWhileRunningAreDroppedAndAStopTimeInThePastStopsAtOnce) {
    InteractionTestEnv::Put(*clock, "loop", true);
    env.Frame(1);
    log.Take();
    env.At(2.5);
    InteractionTestEnv::PutTime(*clock, "startTime", 2);
    InteractionTestEnv::PutTime(*clock, "cycleInterval", 4);
    InteractionTestEnv::PutTime(*clock, "stopTime", 0); // not after startTime
    EXPECT_EQ(log.Take(), Events{});
    InteractionTestEnv::PutTime(*clock, "stopTime", 2.25);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 0.5", "time 2.5", "isActive FALSE", "stopTime 2.25"}));
    // Once stopped the same events are stored and echoed.
    InteractionTestEnv::PutTime(*clock, "cycleInterval", 4);
    EXPECT_EQ(log.Take(), Events{"cycleInterval 4"});
}

TEST_F(ClockFixture, AStopTimeAheadEndsTheRunWhenItComesAndOneEqualToTheStartIsIgnored) {
    InteractionTestEnv::Put(*clock, "loop", true);
    InteractionTestEnv::PutTime(*clock, "startTime", 1);
    InteractionTestEnv::PutTime(*clock, "stopTime", 1);
    env.Frame(1.5);
    env.Frame(3.5);
    EXPECT_TRUE(clock->GetIsActiveField().GetValue());
    InteractionTestEnv::PutTime(*clock, "stopTime", 3.75);
    log.Take();
    env.Frame(4);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 0.75", "time 3.75", "isActive FALSE"}));
}

TEST_F(ClockFixture, DisablingARunSendsItsLastValuesThenEndsIt) {
    InteractionTestEnv::Put(*clock, "loop", true);
    env.Frame(0.5);
    log.Take();
    env.At(0.75);
    InteractionTestEnv::Put(*clock, "enabled", false);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 0.75", "time 0.75", "elapsedTime 0.25", "isActive FALSE",
                                  "enabled FALSE"}));
    env.Frame(1);
    EXPECT_EQ(log.Take(), Events{});
    // Enabled again, the run starts afresh.
    InteractionTestEnv::Put(*clock, "enabled", true);
    env.Frame(1.25);
    EXPECT_EQ(log.Take(), (Events{"enabled TRUE", "isActive TRUE", "cycleTime 0", "fraction_changed 0.25",
                                  "time 1.25", "elapsedTime 0"}));
}

TEST_F(ClockFixture, LoopTurnedOffFinishesTheCurrentCycle) {
    InteractionTestEnv::Put(*clock, "loop", true);
    InteractionTestEnv::PutTime(*clock, "cycleInterval", 2);
    env.Frame(1);
    env.Frame(2.5);
    InteractionTestEnv::Put(*clock, "loop", false);
    log.Take();
    env.Frame(3.5);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 0.75", "time 3.5", "elapsedTime 2.5"}));
    env.Frame(4.5);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 1", "time 4", "isActive FALSE"}));
}

TEST_F(ClockFixture, APauseHoldsTheFractionAndIsTakenOffTheElapsedTime) {
    InteractionTestEnv::Put(*clock, "loop", true);
    InteractionTestEnv::PutTime(*clock, "cycleInterval", 4);
    env.Frame(1);
    log.Take();
    InteractionTestEnv::PutTime(*clock, "pauseTime", 1.5);
    InteractionTestEnv::PutTime(*clock, "resumeTime", 3);
    log.Take();
    env.Frame(2);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 0.5", "time 2", "isPaused TRUE", "elapsedTime 1"}));
    env.Frame(2.5);
    EXPECT_EQ(log.Take(), Events{});
    // The frame that resumes sends no fraction; the next one continues from where the pause began.
    env.Frame(3.5);
    EXPECT_EQ(log.Take(), (Events{"isPaused FALSE", "elapsedTime 1"}));
    env.Frame(4);
    EXPECT_EQ(log.Take(), (Events{"fraction_changed 0.625", "time 4", "elapsedTime 1.5"}));
}

TEST_F(ClockFixture, PauseAndResumeAtTheSamePastTimeDoNotPause) {
    InteractionTestEnv::Put(*clock, "loop", true);
    InteractionTestEnv::PutTime(*clock, "pauseTime", 0.5);
    InteractionTestEnv::PutTime(*clock, "resumeTime", 0.5);
    env.Frame(1);
    env.Frame(2);
    EXPECT_FALSE(clock->GetIsPausedField().GetValue());
}

TEST(TimeSensorTest, AParentPutsTheClockOnTheFrameListAndDestructionTakesItOff) {
    InteractionTestEnv env;
    SPtr<TimeSensor> loose = env.Make<TimeSensor>("TimeSensor");
    const NodeList& list = env.world->GetFrameList(RootContext::TimeDependentList);
    EXPECT_FALSE(list.Contains(loose.Get()));
    env.world->GetChildren().AddNode(loose.Get());
    EXPECT_TRUE(list.Contains(loose.Get()));
    env.world->GetChildren().Clear();
    EXPECT_TRUE(list.Contains(loose.Get())); // losing the parent does not stop it
    const NodeBase* gone = loose.Get();
    loose = SPtr<TimeSensor>();
    EXPECT_FALSE(list.Contains(gone));
}

} // namespace
