#include "services/util/TimeValues.h"
#include "services/TempFolder.h"
#include "services/util/HighResolutionTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace core {
namespace {

// Sets TZ for one test and restores the zone afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_env("TZ", zone) { tzset(); }
    ~ScopedTimeZone() { tzset(); }

private:
    test::ScopedEnv m_env;
};

TEST(TimeValuesTest, TimeNowIsTheClockInWholeMilliseconds) {
    const double now = TimeNow();
    EXPECT_NEAR(now, static_cast<double>(std::time(nullptr)), 2.0);
    EXPECT_NEAR(now * 1000.0, std::round(now * 1000.0), 1e-3);
}

TEST(TimeValuesTest, MakeUtcTimeIgnoresTheLocalZoneAndItsDaylightSaving) {
    struct Case {
        int16_t year, month, day, hours, minutes, seconds, milliseconds;
        double expected;
    } const cases[] = {
        {1970, 0, 1, 0, 0, 0, 0, 0.0},
        {2017, 2, 5, 9, 7, 3, 250, 1488704823.25},
        {2017, 6, 1, 12, 0, 0, 0, 1498910400.0}, // summer: daylight saving in force in the zone below
        {2017, 11, 1, 12, 0, 0, 0, 1512129600.0},
    };
    // Central European rules written out, so the test needs no zone database.
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
        ScopedTimeZone scoped(zone);
        for (const Case& c : cases)
            EXPECT_DOUBLE_EQ(
                MakeUtcTime(c.year, c.month, c.day, c.hours, c.minutes, c.seconds, c.milliseconds),
                c.expected)
                << zone << " " << c.year << "-" << c.month + 1;
    }
}

TEST(TimeValuesTest, MakeLocalTimeUsesTheZoneRulesOfTheDate) {
    ScopedTimeZone scoped("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_DOUBLE_EQ(MakeLocalTime(2017, 0, 15, 13, 0, 0, 500), 1484481600.5); // 12:00 UTC, winter
    EXPECT_DOUBLE_EQ(MakeLocalTime(2017, 6, 1, 14, 0, 0, 0), 1498910400.0);    // 12:00 UTC, summer
}

TEST(TimeValuesTest, SplitTimesAndMilliseconds) {
    ScopedTimeZone scoped("UTC-1"); // one hour east of UTC, no daylight saving
    BrokenDownTime utc, local;
    ASSERT_TRUE(SplitUtcTime(1488704823.25, utc));
    EXPECT_EQ(utc.year, 2017);
    EXPECT_EQ(utc.month, 2);
    EXPECT_EQ(utc.day, 5);
    EXPECT_EQ(utc.weekday, 0);
    EXPECT_EQ(utc.hours, 9);
    EXPECT_EQ(utc.minutes, 7);
    EXPECT_EQ(utc.seconds, 3);
    ASSERT_TRUE(SplitLocalTime(1488704823.25, local));
    EXPECT_EQ(local.hours, 10);
    EXPECT_EQ(GetMillisecondsOf(1488704823.25), 250);
    EXPECT_FALSE(SplitUtcTime(NAN, utc));
    EXPECT_FALSE(SplitUtcTime(1e300, utc));
}

TEST(TimeValuesTest, FormatIsoTimePadsEveryFieldAndSignsTheOffset) {
    BrokenDownTime time;
    time.year = 2017;
    time.month = 2;
    time.day = 5;
    time.hours = 9;
    time.minutes = 7;
    time.seconds = 3;
    struct Case {
        const char* zone;
        int16_t offset;
        const char* text;
    } const cases[] = {
        {"UTC-1", 60, "2017-03-05T09:07:03+01:00"},
        {"UTC0", 0, "2017-03-05T09:07:03-00:00"},
        {"UTC+5:30", -330, "2017-03-05T09:07:03-05:30"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone scoped(c.zone);
        EXPECT_EQ(GetTimeZoneOffset(), c.offset) << c.zone;
        EXPECT_EQ(FormatIsoTime(time), c.text) << c.zone;
    }
}

TEST(HighResolutionTimerTest, CountsMillisecondsFromStart) {
    HighResolutionTimer timer;
    EXPECT_EQ(timer.GetElapsedMilliseconds(), 0.0);
    timer.Start();
    const double first = timer.GetElapsedMilliseconds();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 50.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double later = timer.GetElapsedMilliseconds();
    EXPECT_GE(later, 19.0);
    EXPECT_LT(later, 2000.0);
}

} // namespace
} // namespace core
