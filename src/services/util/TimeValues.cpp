#include "services/util/TimeValues.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace core {

namespace {

std::tm ToTm(int16_t year, int16_t month, int16_t day, int16_t hours, int16_t minutes, int16_t seconds) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month;
    fields.tm_mday = day;
    fields.tm_hour = hours;
    fields.tm_min = minutes;
    fields.tm_sec = seconds;
    return fields;
}

void FromTm(const std::tm& fields, BrokenDownTime& out) {
    out.year = static_cast<int16_t>(fields.tm_year + 1900);
    out.month = static_cast<int16_t>(fields.tm_mon);
    out.day = static_cast<int16_t>(fields.tm_mday);
    out.weekday = static_cast<int16_t>(fields.tm_wday);
    out.hours = static_cast<int16_t>(fields.tm_hour);
    out.minutes = static_cast<int16_t>(fields.tm_min);
    out.seconds = static_cast<int16_t>(fields.tm_sec);
}

// Whole seconds of a time value, or false when it does not fit time_t.
bool WholeSeconds(double time, std::time_t& out) {
    if (!std::isfinite(time) || std::fabs(time) > 1e15)
        return false;
    out = static_cast<std::time_t>(std::floor(time));
    return true;
}

} // namespace

double TimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long milliseconds = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return static_cast<double>(milliseconds) / 1000.0;
}

double MakeLocalTime(int16_t year, int16_t month, int16_t day, int16_t hours, int16_t minutes,
                     int16_t seconds, int16_t milliseconds) {
    std::tm fields = ToTm(year, month, day, hours, minutes, seconds);
    fields.tm_isdst = -1;
    return static_cast<double>(std::mktime(&fields)) + milliseconds / 1000.0;
}

double MakeUtcTime(int16_t year, int16_t month, int16_t day, int16_t hours, int16_t minutes, int16_t seconds,
                   int16_t milliseconds) {
    // Straight from the UTC fields: no local offset, so neither today's nor the date's daylight saving leaks
    // in.
    std::tm fields = ToTm(year, month, day, hours, minutes, seconds);
    return static_cast<double>(timegm(&fields)) + milliseconds / 1000.0;
}

int16_t GetTimeZoneOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return 0;
    return static_cast<int16_t>(local.tm_gmtoff / 60);
}

bool SplitLocalTime(double time, BrokenDownTime& out) {
    std::time_t seconds = 0;
    std::tm fields{};
    if (!WholeSeconds(time, seconds) || !localtime_r(&seconds, &fields))
        return false;
    FromTm(fields, out);
    return true;
}

bool SplitUtcTime(double time, BrokenDownTime& out) {
    std::time_t seconds = 0;
    std::tm fields{};
    if (!WholeSeconds(time, seconds) || !gmtime_r(&seconds, &fields))
        return false;
    FromTm(fields, out);
    return true;
}

int GetMillisecondsOf(double time) {
    if (!std::isfinite(time))
        return 0;
    double whole = 0.0;
    return static_cast<int>(std::modf(time, &whole) * 1000.0);
}

std::string FormatIsoTime(const BrokenDownTime& time) {
    const int offset = GetTimeZoneOffset();
    const int magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year, time.month + 1,
                  time.day, time.hours, time.minutes, time.seconds, offset > 0 ? '+' : '-', magnitude / 60,
                  magnitude % 60);
    return text;
}

} // namespace core
