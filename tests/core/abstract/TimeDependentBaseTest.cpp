#include "AbstractTestNodes.h"
#include "EventLog.h"

#include "core/abstract/SoundSourceBase.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

// A looping time sensor in the small: the three outputs that only TimeSensor has as fields.
struct Clock : test::Concrete<SoundSourceBase> {
    using Concrete::Concrete;
    void SetStopTime(NodeField*) override {}
    SF<double>* GetStopTime() override { return &m_stopTime; }
    bool Update() override { return UpdateTime(true, interval, cycleTime, fraction, time); }

    double interval = 2;
    SF<double> cycleTime;
    SF<float> fraction;
    SF<double> time;
};

TEST(TimeDependentBase, FirstUpdateOfALoopingNodeSendsItsEventsInOrder) {
    test::TestContext context;
    Clock clock(&context);
    test::EventLog log;
    log.Watch(clock.GetIsActiveField(), "isActive");
    log.Watch(clock.cycleTime, "cycleTime");
    log.Watch(clock.fraction, "fraction_changed");
    log.Watch(clock.time, "time");
    log.Watch(clock.GetElapsedTimeField(), "elapsedTime");
    clock.GetLoopField().GetValue() = true;
    context.registry.SetEventTime(5);

    EXPECT_TRUE(clock.Update());
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"isActive", "cycleTime", "fraction_changed", "time", "elapsedTime"}));
    EXPECT_DOUBLE_EQ(clock.cycleTime.GetValue(), 0);
    EXPECT_FLOAT_EQ(clock.fraction.GetValue(), 0.5f);
    EXPECT_DOUBLE_EQ(clock.time.GetValue(), 5);
    EXPECT_DOUBLE_EQ(clock.GetElapsedTimeField().GetValue(), 0);

    std::vector<int> types;
    clock.GetTypes(types);
    EXPECT_EQ(types, (std::vector<int>{33, 59, 53}));
}

TEST(SoundSourceBase, ARunningSourceKeepsItsStartTimeAndFinishesItsCycle) {
    test::TestContext context;
    Clock clip(&context);
    test::EventLog log;
    log.Watch(*clip.GetStartTime(), "startTime");
    log.Watch(*clip.GetLoop(), "loop");
    SF<double> start(3.0);
    clip.SetStartTime(&start);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"startTime"});

    clip.GetIsActiveField().GetValue() = true;
    SF<double> later(9.0);
    clip.SetStartTime(&later);
    EXPECT_DOUBLE_EQ(clip.GetStartTime()->GetValue(), 3.0);
    SF<bool> noLoop(false);
    clip.SetLoop(&noLoop);
    EXPECT_TRUE(clip.GetFinishCycle());
    EXPECT_EQ(log.Take(), std::vector<std::string>{"loop"});
}

} // namespace
