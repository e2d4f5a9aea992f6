#include "core/abstract/TimeDependentClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using core::TimeDependentClock;
using Out = TimeDependentClock::Output;
using Trace = std::vector<std::pair<Out, double>>;

// Runs one update and keeps the isActive/isPaused/fraction state like a node's fields would.
struct Node {
    TimeDependentClock clock;
    TimeDependentClock::Input in;

    Trace Run(double now, float frame = 0.02f) {
        in.now = now;
        in.frameDuration = frame;
        TimeDependentClock::Events events;
        clock.Update(in, events);
        Trace trace;
        for (const auto& e : events) {
            trace.emplace_back(e.output, e.value);
            if (e.output == Out::IsActive)
                in.isActive = e.value != 0;
            if (e.output == Out::IsPaused)
                in.isPaused = e.value != 0;
            if (e.output == Out::Fraction)
                in.fraction = static_cast<float>(e.value);
        }
        return trace;
    }
};

TEST(TimeDependentClock, LoopingNodeActivatesWithStartAsCycleTime) {
    Node n;
    n.in.loop = true;
    n.in.cycleInterval = 2;
    Trace expected = {
        {Out::IsActive, 1}, {Out::CycleTime, 0}, {Out::Fraction, 0.5}, {Out::Time, 5}, {Out::ElapsedTime, 0}};
    EXPECT_EQ(n.Run(5), expected);

    // Later wraps carry now; an exact multiple of the interval is fraction 1, not 0.
    Trace advance = n.Run(5.9);
    ASSERT_EQ(advance.size(), 3u);
    EXPECT_EQ(advance[0], std::make_pair(Out::Fraction, double(0.95f)));
    EXPECT_EQ(advance[1], std::make_pair(Out::Time, 5.9));
    EXPECT_NEAR(advance[2].second, 0.9, 1e-12);
    Trace wrap = n.Run(6.5);
    ASSERT_EQ(wrap.size(), 4u);
    EXPECT_EQ(wrap[0], std::make_pair(Out::CycleTime, 6.5));
    EXPECT_FLOAT_EQ(wrap[1].second, 0.25f);
    EXPECT_EQ(n.Run(8)[0], std::make_pair(Out::Fraction, 1.0));
}

TEST(TimeDependentClock, MissedFirstCycleEndsOnlyWhenStartLiesInTheLastFrame) {
    Node n;
    n.in.cycleInterval = 0.5;
    n.in.startTime = 4;
    EXPECT_TRUE(n.Run(5, 0.02f).empty());
    Trace expected = {{Out::Fraction, 1}, {Out::Time, 4.5}, {Out::IsActive, 0}};
    EXPECT_EQ(n.Run(5, 1.5f), expected);
}

TEST(TimeDependentClock, StopTimeCutsTheCycle) {
    struct Case {
        double stop;
        double fraction;
    } cases[] = {{3, 0.5}, {4, 1.0}};
    for (const Case& c : cases) {
        Node n;
        n.in.cycleInterval = 2;
        n.in.stopTime = c.stop;
        n.in.loop = true;
        n.Run(0.5);
        Trace expected = {{Out::Fraction, c.fraction}, {Out::Time, c.stop}, {Out::IsActive, 0}};
        EXPECT_EQ(n.Run(c.stop + 0.5), expected) << c.stop;
    }
}

TEST(TimeDependentClock, PauseAndResumeTrackThePausedTotal) {
    Node n;
    n.in.loop = true;
    n.in.cycleInterval = 100;
    n.in.pauseTime = 5;
    n.in.resumeTime = 10;
    n.Run(1);
    Trace pause = n.Run(7);
    EXPECT_EQ(pause.back(), std::make_pair(Out::ElapsedTime, 6.0));
    EXPECT_EQ(pause[pause.size() - 2], std::make_pair(Out::IsPaused, 1.0));
    EXPECT_TRUE(n.Run(8).empty());
    Trace resume = n.Run(10.5);
    EXPECT_EQ(resume, (Trace{{Out::IsPaused, 0}, {Out::ElapsedTime, 6.0}}));
    EXPECT_DOUBLE_EQ(n.clock.GetPausedTotal(), 3.5);

    // A pause time after the resume time holds the pause until resumeTime is moved past it.
    Node m;
    m.in.loop = true;
    m.in.cycleInterval = 100;
    m.in.pauseTime = 5;
    m.in.resumeTime = 3;
    m.Run(1);
    EXPECT_EQ(m.Run(6).back(), std::make_pair(Out::ElapsedTime, 5.0));
    m.in.resumeTime = 7;
    EXPECT_TRUE(m.Run(6.5).empty());
    EXPECT_EQ(m.Run(7).front(), std::make_pair(Out::IsPaused, 0.0));
}

TEST(TimeDependentClock, StartMovedBeyondNowDeactivatesAndUnpauses) {
    Node n;
    n.in.loop = true;
    n.in.cycleInterval = 2;
    n.in.pauseTime = 2;
    n.in.resumeTime = 50;
    n.Run(1);
    n.Run(3);
    ASSERT_TRUE(n.in.isPaused);
    n.in.startTime = 10;
    EXPECT_EQ(n.Run(4), (Trace{{Out::IsActive, 0}, {Out::IsPaused, 0}}));
}

TEST(TimeDependentClock, ZeroIntervalSendsNothingAndKeepsTheFinishFlag) {
    Node n;
    n.clock.SetFinishCycle(true);
    n.in.cycleInterval = 0;
    EXPECT_TRUE(n.Run(5).empty());
    EXPECT_TRUE(n.clock.GetFinishCycle());
    n.in.enabled = false;
    n.in.cycleInterval = 2;
    EXPECT_TRUE(n.Run(5).empty());
    EXPECT_FALSE(n.clock.GetFinishCycle());
}

// An interval so short that the cycles since the start do not fit a double has no fraction: it is passed
// over as a non-positive one is, where a fraction would come out NaN. A short one that fits runs.
TEST(TimeDependentClock, IntervalsTooShortForTheClockSendNothing) {
    const double now = 1.7e9;
    const struct {
        double interval;
        bool loop;
        double stop;
        bool runs;
    } cases[] = {
        {1e-300, true, 0, false}, {1e-300, false, 0, false}, {1e-300, true, now + 1, false},
        {1e-300, false, now - 1, false}, {4e-300, true, 0, false}, {1e-9, true, 0, true},
    };
    for (const auto& c : cases) {
        Node n;
        n.in.loop = c.loop;
        n.in.cycleInterval = c.interval;
        n.in.startTime = 0;
        n.in.stopTime = c.stop;
        size_t events = 0;
        for (int frame = 0; frame < 3; ++frame)
            for (const auto& [output, value] : n.Run(now + frame)) {
                ++events;
                EXPECT_FALSE(std::isnan(value)) << c.interval;
            }
        EXPECT_EQ(events > 0, c.runs) << c.interval << " loop " << c.loop << " stop " << c.stop;
    }
}

// A node told to finish its cycle ends at the cycle boundary it just crossed, a point on its own time line.
TEST(TimeDependentClock, FinishedCycleEndsAtTheWrapTime) {
    for (double stop : {0.0, 100.0}) {
        Node n;
        n.in.cycleInterval = 2;
        n.in.stopTime = stop;
        n.in.loop = true;
        n.Run(0.5);
        n.Run(3.8);
        n.in.loop = false;
        n.clock.SetFinishCycle(true);
        Trace trace = n.Run(4.3);
        Trace expected = {{Out::Fraction, 1}, {Out::Time, 4.0}, {Out::IsActive, 0}};
        if (stop > 0)
            expected.insert(expected.begin(), {Out::CycleTime, 4.3});
        EXPECT_EQ(trace, expected) << stop;
        EXPECT_FALSE(n.clock.GetFinishCycle());
    }
}

// The pauses of one run never reach the next: a new run's first fraction, its first-cycle test and a run seen
// only at its end use its own start time alone.
TEST(TimeDependentClock, ASecondRunForgetsTheFirstRunsPauses) {
    auto pausedRun = [] {
        Node n;
        n.in.cycleInterval = 10;
        n.in.pauseTime = 2;
        n.in.resumeTime = 6;
        n.Run(1);
        n.Run(3);
        n.Run(7); // resumed: four seconds paused
        EXPECT_DOUBLE_EQ(n.clock.GetPausedTotal(), 4.0);
        n.Run(20); // the first cycle ended at 15
        EXPECT_FALSE(n.in.isActive);
        return n;
    };

    Node restart = pausedRun();
    restart.in.startTime = 29;
    Trace first = restart.Run(32);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], std::make_pair(Out::IsActive, 1.0));
    EXPECT_EQ(first[2], std::make_pair(Out::Fraction, double(0.3f)));

    // A second run whose first cycle is over by three seconds does not start.
    Node late = pausedRun();
    late.in.startTime = 29;
    EXPECT_TRUE(late.Run(42).empty());

    // A run begun and stopped within the last frame interval reports its stop fraction from its own start.
    Node brief = pausedRun();
    brief.in.startTime = 29;
    brief.in.stopTime = 34;
    Trace end = brief.Run(35, 7.0f);
    EXPECT_EQ(end, (Trace{{Out::Fraction, double(0.5f)}, {Out::Time, 34}, {Out::IsActive, 0}}));
}

} // namespace
