#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "ScriptTestHost.h"

namespace core {
namespace {

// Dates print local time: the tests run one hour east of UTC in winter.
class ScriptDates : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        if (zone)
            m_zone = zone;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_zone;
};

TEST_F(ScriptDates, TextsFieldsAndArithmetic) {
    struct Case {
        const char* source;
        const char* output;
    } cases[] = {
        {"d = new Date(2018, 10, 26, 10, 20, 30); print(d)", "2018-11-26T10:20:30+01:00"},
        {"d = new Date(2018, 10, 26, 10, 20, 30); print(d.toUTCString())", "2018-11-26T09:20:30Z"},
        {"d = new Date(2018, 10, 5, 9, 5, 0); print(d.toLocaleString())", "Mon Nov 5 09:05:00 2018"},
        {"d = new Date(2018, 10, 5, 9, 5, 0); print(d.toLocaleDateString() + '|' + d.toDateString() + '|' + "
         "d.toTimeString())",
         "Mon Nov 5 2018|2018-11-05|09:05:00+01:00"},
        {"d = new Date(2018, 10, 26); print(d.getTimezoneOffset())", "-60"},
        {"d = new Date(99, 0, 1); print(d.getFullYear() + ' ' + d.getYear())", "1999 99"},
        {"print(new Date(2018, 0, 32).getMonth() + ' ' + new Date(2018, 0, 32).getDate())", "1 1"},
        {"print(new Date(0).getTime() + ' ' + new Date(1234.5).getTime())", "0 1234"},
        {"print(Date.parse('2018-11-26 10:20:30') == Date.parse('2018-11-26T10:20:30Z'))", "true"},
        {"print(Date.parse('2018-11-26T10:20:30+01:00') == Date.parse('2018-11-26T09:20:30Z'))", "true"},
        {"print(Date.UTC(2018, 10, 26) == Date.parse('2018-11-26'))", "true"},
        {"n = 0; function f() { n++; return 2018; } d = Date.UTC(f()); e = Date.UTC(); "
         "print(n + ' ' + (Math.abs(d.getTime() - new Date().getTime()) < 60000) + ' ' + (e.getFullYear() > 2000))",
         "0 true true"},
        {"print(isNaN(Date.parse('soon')) + ' ' + isNaN(Date.parse()))", "true true"},
        {"d = new Date(2018, 10, 26, 10, 20, 30); print(Date.parse(d.toLocaleString()) == d.getTime())", "true"},
        {"d = new Date(0); d.setMilliseconds(40000); print(d.getTime())", "40000"},
        {"d = new Date(0); d.setUTCHours(25); print(d.getUTCDate() + ' ' + d.getUTCHours())", "2 1"},
        {"d = new Date(2000, 0, 1); d.setYear(99); print(d.getFullYear())", "1999"},
        {"a = new Date(1000); b = new Date(2000); print((a < b) + ' ' + (b - a) + ' ' + (a == a) + ' ' + "
         "(new Date(5) == new Date(5)))",
         "true 1000 true false"},
        {"d = new Date(0); e = d; e.setTime(5); print(d.getTime() + ' ' + e.getTime())", "0 5"},
        {"print(typeof Date() + ' ' + (UTC(2018, 10, 26).getTime() == Date.UTC(2018, 10, 26)))", "string true"},
        {"d = new Date(NaN); print(d + ' ' + isNaN(d.getMonth()))", "Invalid Date true"},
        {"x = Date.foo", "WARNING: Date does not have a static member called foo (in script starting at line 1 in test.wrl )"},
        {"Date.now()", "WARNING: Date does not have a static method called now (in script starting at line 1 in test.wrl )"},
        {"d = new Date(0); d.nothing()", "WARNING: Date does not have a method called nothing (in script starting at line 1 in test.wrl )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunScriptSnippet(c.source), c.output) << c.source;
}

TEST_F(ScriptDates, NewDateIsNow) {
    ScriptRun run;
    std::time_t before = std::time(nullptr);
    run.Load("print(Math.floor(new Date().getTime() / 1000))");
    std::time_t after = std::time(nullptr);
    long long seconds = std::stoll(run.Output());
    EXPECT_GE(seconds, before);
    // time() reads the coarse clock, which may still show the second the precise clock has just left.
    EXPECT_LE(seconds, after + 1);
}

} // namespace
} // namespace core
