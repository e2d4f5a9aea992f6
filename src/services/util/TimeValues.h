#pragma once

#include <cstdint>
#include <string>

namespace core {

// Time values are seconds since 1970-01-01 00:00 UTC, milliseconds as the fraction.

// A calendar time split into fields; month 0 is January, weekday 0 is Sunday.
struct BrokenDownTime {
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
    int16_t weekday = 0;
    int16_t hours = 0;
    int16_t minutes = 0;
    int16_t seconds = 0;
};

// The system clock in whole milliseconds.
double TimeNow();
// The fields as local calendar time, daylight saving as the system decides.
double MakeLocalTime(int16_t year, int16_t month, int16_t day, int16_t hours, int16_t minutes,
                     int16_t seconds, int16_t milliseconds);
// The fields read as UTC.
double MakeUtcTime(int16_t year, int16_t month, int16_t day, int16_t hours, int16_t minutes, int16_t seconds,
                   int16_t milliseconds);
// Local time minus UTC now, in whole minutes.
int16_t GetTimeZoneOffset();
bool SplitLocalTime(double time, BrokenDownTime& out);
bool SplitUtcTime(double time, BrokenDownTime& out);
int GetMillisecondsOf(double time);
// "YYYY-MM-DDThh:mm:ss" and the current offset: '+' when positive, otherwise '-' (UTC gives "-00:00").
std::string FormatIsoTime(const BrokenDownTime& time);

} // namespace core
