#include "script/ecma/ScriptDate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "script/ecma/ScriptCodes.h"
#include "script/ecma/ScriptInterpreter.h"

namespace core {

namespace {

constexpr double kMsPerDay = 86400000.0;
const char* const kDateMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDateWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

double DateNaN() {
    return std::numeric_limits<double>::quiet_NaN();
}

double TimeClip(double time) {
    if (!std::isfinite(time) || std::fabs(time) > 8.64e15)
        return DateNaN();
    return std::trunc(time) + 0.0;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
double DaysFromCivil(double year, int month, int day) {
    double y = month <= 2 ? year - 1 : year;
    double era = std::floor(y / 400);
    double yoe = y - era * 400;
    int mp = (month + 9) % 12;
    double doy = std::floor((153 * mp + 2) / 5) + day - 1;
    double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
    return era * 146097 + doe - 719468;
}

struct DateFields {
    double year = 1970, month = 0, day = 1, hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    int weekday = 4;
};

DateFields SplitTime(double time) {
    DateFields f;
    double days = std::floor(time / kMsPerDay);
    double within = time - days * kMsPerDay;
    f.weekday = static_cast<int>(std::fmod(std::fmod(days + 4, 7) + 7, 7));
    double z = days + 719468;
    double era = std::floor(z / 146097);
    double doe = z - era * 146097;
    double yoe = std::floor((doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
    double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
    double mp = std::floor((5 * doy + 2) / 153);
    f.day = doy - std::floor((153 * mp + 2) / 5) + 1;
    double month = mp < 10 ? mp + 3 : mp - 9;
    f.year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    f.month = month - 1;
    f.hours = std::floor(within / 3600000);
    f.minutes = std::floor(std::fmod(within, 3600000) / 60000);
    f.seconds = std::floor(std::fmod(within, 60000) / 1000);
    f.milliseconds = std::fmod(within, 1000);
    return f;
}

// Milliseconds of the fields taken as UTC; months and days out of range roll over.
double MakeTime(const DateFields& f) {
    const double parts[] = {f.year, f.month, f.day, f.hours, f.minutes, f.seconds, f.milliseconds};
    for (double part : parts)
        if (!std::isfinite(part))
            return DateNaN();
    double year = std::trunc(f.year) + std::floor(std::trunc(f.month) / 12);
    int month = static_cast<int>(std::fmod(std::fmod(std::trunc(f.month), 12) + 12, 12));
    double days = DaysFromCivil(year, month + 1, 1) + std::trunc(f.day) - 1;
    double ms = std::trunc(f.hours) * 3600000 + std::trunc(f.minutes) * 60000 + std::trunc(f.seconds) * 1000 +
                std::trunc(f.milliseconds);
    return days * kMsPerDay + ms;
}

// The local zone's offset from UTC at that instant, in milliseconds (east positive, daylight saving included).
double LocalOffset(double utc) {
    if (!std::isfinite(utc))
        return 0;
    time_t seconds = static_cast<time_t>(std::floor(utc / 1000));
    struct tm local {};
    if (!localtime_r(&seconds, &local))
        return 0;
    return static_cast<double>(local.tm_gmtoff) * 1000;
}

double LocalToUtc(double local) {
    double guess = local - LocalOffset(local);
    return local - LocalOffset(guess);
}

DateFields Fields(double time, bool utc) {
    return SplitTime(utc ? time : time + LocalOffset(time));
}

double FromFieldsOf(const DateFields& f, bool utc) {
    double time = MakeTime(f);
    return TimeClip(utc ? time : LocalToUtc(time));
}

std::string TwoDigits(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02.0f", value);
    return buffer;
}

std::string YearText(double year) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04.0f", year);
    return buffer;
}

std::string ZoneText(double time) {
    int offset = static_cast<int>(LocalOffset(time) / 60000);
    std::string text = offset > 0 ? "+" : "-";
    return text + TwoDigits(std::abs(offset) / 60) + ":" + TwoDigits(std::abs(offset) % 60);
}

std::string DateText(double time, int code) {
    if (std::isnan(time))
        return "Invalid Date";
    bool utc = code == ScriptMethod::ToUTCString;
    DateFields f = Fields(time, utc);
    std::string date = YearText(f.year) + "-" + TwoDigits(f.month + 1) + "-" + TwoDigits(f.day);
    std::string clock = TwoDigits(f.hours) + ":" + TwoDigits(f.minutes) + ":" + TwoDigits(f.seconds);
    char day[16];
    std::snprintf(day, sizeof day, "%.0f", f.day);
    char year[16];
    std::snprintf(year, sizeof year, "%.0f", f.year);
    std::string names = std::string(kDateWeekdays[f.weekday]) + " " + kDateMonths[static_cast<int>(f.month)] + " " + day;
    switch (code) {
    case ScriptMethod::ToUTCString:
        return date + "T" + clock + "Z";
    case ScriptMethod::ToDateString:
        return date;
    case ScriptMethod::ToLocaleDateString:
        return names + " " + year;
    case ScriptMethod::ToLocaleString:
        return names + " " + clock + " " + year;
    case ScriptMethod::ToLocaleTimeString:
    case ScriptMethod::ToTimeString:
        return clock + ZoneText(time);
    default:
        return date + "T" + clock + ZoneText(time);
    }
}

// Reads digits at `pos`; false when there are none.
bool ReadDigits(const std::string& text, size_t& pos, size_t maxDigits, double& value) {
    size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + (text[pos++] - '0');
    return pos > start;
}

double ParseIsoLike(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    DateFields f;
    double sign = 1;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        sign = text[pos++] == '-' ? -1 : 1;
    double month = 1;
    if (!ReadDigits(text, pos, 6, f.year) || pos >= text.size() || text[pos++] != '-' ||
        !ReadDigits(text, pos, 2, month) || pos >= text.size() || text[pos++] != '-' || !ReadDigits(text, pos, 2, f.day))
        return DateNaN();
    f.year *= sign;
    f.month = month - 1;
    double offsetMinutes = 0;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        if (!ReadDigits(text, pos, 2, f.hours) || pos >= text.size() || text[pos++] != ':' ||
            !ReadDigits(text, pos, 2, f.minutes))
            return DateNaN();
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!ReadDigits(text, pos, 2, f.seconds))
                return DateNaN();
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                size_t start = pos;
                double fraction = 0;
                if (!ReadDigits(text, pos, 9, fraction))
                    return DateNaN();
                f.milliseconds = std::trunc(fraction * 1000 / std::pow(10.0, static_cast<double>(pos - start)));
            }
        }
    }
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        double zoneSign = text[pos++] == '-' ? -1 : 1;
        double hours = 0, minutes = 0;
        if (!ReadDigits(text, pos, 2, hours))
            return DateNaN();
        if (pos < text.size() && text[pos] == ':')
            ++pos;
        ReadDigits(text, pos, 2, minutes);
        offsetMinutes = zoneSign * (hours * 60 + minutes);
    }
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos != text.size() || f.month < 0 || f.month > 11 || f.day < 1 || f.day > 31 || f.hours > 24 ||
        f.minutes > 59 || f.seconds > 59)
        return DateNaN();
    return TimeClip(MakeTime(f) - offsetMinutes * 60000);
}

// The texts toLocaleString and toLocaleDateString write: "Mon Nov 5 09:05:00 2018", "Mon Nov 5 2018" (local).
double ParseNamed(const std::string& text) {
    char weekday[8] = {}, month[8] = {};
    int day = 0, hours = 0, minutes = 0, seconds = 0, year = 0, used = 0;
    DateFields f;
    if (std::sscanf(text.c_str(), "%3s %3s %d %d:%d:%d %d%n", weekday, month, &day, &hours, &minutes, &seconds, &year,
                    &used) == 7 && static_cast<size_t>(used) == text.size()) {
        f.hours = hours;
        f.minutes = minutes;
        f.seconds = seconds;
    } else if (!(std::sscanf(text.c_str(), "%3s %3s %d %d%n", weekday, month, &day, &year, &used) == 4 &&
                 static_cast<size_t>(used) == text.size())) {
        return DateNaN();
    }
    int monthIndex = -1;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, kDateMonths[i]) == 0)
            monthIndex = i;
    if (monthIndex < 0)
        return DateNaN();
    f.year = year;
    f.month = monthIndex;
    f.day = day;
    return FromFieldsOf(f, false);
}

} // namespace

double ScriptDate::Now() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000 + std::floor(static_cast<double>(now.tv_nsec) / 1e6);
}

double ScriptDate::Parse(const std::string& text) {
    double time = ParseIsoLike(text);
    return std::isnan(time) ? ParseNamed(text) : time;
}

double ScriptDate::FromFields(ScriptInterpreter&, const ScriptArguments& arguments, bool utc) {
    DateFields f;
    double* targets[] = {&f.year, &f.month, &f.day, &f.hours, &f.minutes, &f.seconds, &f.milliseconds};
    for (size_t i = 0; i < arguments.Count() && i < 7; ++i)
        *targets[i] = arguments.Evaluate(i).ToDouble();
    // Two-digit years are of the twentieth century.
    double year = std::trunc(f.year);
    if (year >= 0 && year <= 99)
        f.year = 1900 + year;
    return FromFieldsOf(f, utc);
}

std::string ScriptDate::ToString() const {
    return DateText(m_time, ScriptMethod::ToString);
}

ScriptValue ScriptDate::ToNumber() const {
    return ScriptValue::Number(m_time);
}

bool ScriptDate::HasMethod(const std::string& name) const {
    int code = LookupMethodCode(name);
    return (code >= ScriptMethod::GetDate && code <= ScriptMethod::GetYear) || (code >= ScriptMethod::SetDate &&
                                                                                  code <= ScriptMethod::SetYear) ||
           code == ScriptMethod::ToString || name == "valueOf";
}

bool ScriptDate::HoldsSameContent(const ScriptValue& other) const {
    const ScriptObjectBase* object = other.GetObject();
    if (!object || object->GetTypeCode() != ScriptTypeCode::Date)
        return false;
    const double time = static_cast<const ScriptDate*>(object)->m_time;
    // An invalid date stays the same invalid date.
    return time == m_time || (std::isnan(time) && std::isnan(m_time));
}

ScriptValue ScriptDate::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                   const ScriptArguments& arguments) {
    const double time = m_time;
    const bool valid = !std::isnan(time);
    auto integer = [&](double value) { return valid ? ScriptValue::Number(value) : ScriptValue::Double(DateNaN()); };
    switch (code) {
    case ScriptMethod::GetTime:
        return integer(time);
    case ScriptMethod::GetTimezoneOffset:
        // East of Greenwich the offset is negative; in UTC it is 0, never -0.
        return integer(0.0 - LocalOffset(time) / 60000);
    case ScriptMethod::GetFullYear:
        return integer(Fields(time, false).year);
    case ScriptMethod::GetYear:
        return integer(Fields(time, false).year - 1900);
    case ScriptMethod::GetMonth:
        return integer(Fields(time, false).month);
    case ScriptMethod::GetDate:
        return integer(Fields(time, false).day);
    case ScriptMethod::GetDay:
        return integer(Fields(time, false).weekday);
    case ScriptMethod::GetHours:
        return integer(Fields(time, false).hours);
    case ScriptMethod::GetMinutes:
        return integer(Fields(time, false).minutes);
    case ScriptMethod::GetSeconds:
        return integer(Fields(time, false).seconds);
    case ScriptMethod::GetMilliseconds:
    case ScriptMethod::GetUTCMilliseconds:
        return integer(Fields(time, true).milliseconds);
    case ScriptMethod::GetUTCFullYear:
        return integer(Fields(time, true).year);
    case ScriptMethod::GetUTCMonth:
        return integer(Fields(time, true).month);
    case ScriptMethod::GetUTCDate:
        return integer(Fields(time, true).day);
    case ScriptMethod::GetUTCDay:
        return integer(Fields(time, true).weekday);
    case ScriptMethod::GetUTCHours:
        return integer(Fields(time, true).hours);
    case ScriptMethod::GetUTCMinutes:
        return integer(Fields(time, true).minutes);
    case ScriptMethod::GetUTCSeconds:
        return integer(Fields(time, true).seconds);
    case ScriptMethod::SetTime:
        m_time = TimeClip(arguments.Count() ? arguments.Evaluate(0).ToDouble() : DateNaN());
        return ScriptValue::Number(m_time);
    case ScriptMethod::ToString:
    case ScriptMethod::ToDateString:
    case ScriptMethod::ToLocaleDateString:
    case ScriptMethod::ToLocaleString:
    case ScriptMethod::ToLocaleTimeString:
    case ScriptMethod::ToTimeString:
    case ScriptMethod::ToUTCString:
        return ScriptValue::String(DateText(time, code));
    default:
        break;
    }
    // Setters: the arguments replace fields in order, from the field the name gives.
    struct Setter {
        int code;
        bool utc;
        int firstField;
        int fieldCount;
    };
    static const Setter kSetters[] = {
        {ScriptMethod::SetMilliseconds, false, 6, 1}, {ScriptMethod::SetUTCMilliseconds, true, 6, 1},
        {ScriptMethod::SetSeconds, false, 5, 2},      {ScriptMethod::SetUTCSeconds, true, 5, 2},
        {ScriptMethod::SetMinutes, false, 4, 3},      {ScriptMethod::SetUTCMinutes, true, 4, 3},
        {ScriptMethod::SetHours, false, 3, 4},        {ScriptMethod::SetUTCHours, true, 3, 4},
        {ScriptMethod::SetDate, false, 2, 1},         {ScriptMethod::SetUTCDate, true, 2, 1},
        {ScriptMethod::SetMonth, false, 1, 2},        {ScriptMethod::SetUTCMonth, true, 1, 2},
        {ScriptMethod::SetFullYear, false, 0, 3},     {ScriptMethod::SetUTCFullYear, true, 0, 3},
        {ScriptMethod::SetYear, false, 0, 1},
    };
    for (const Setter& setter : kSetters) {
        if (setter.code != code)
            continue;
        // A year set on an invalid date starts from 1970-01-01.
        DateFields f = valid ? Fields(time, setter.utc) : DateFields();
        if (!valid && setter.firstField != 0)
            return ScriptValue::Double(DateNaN());
        double* fields[] = {&f.year, &f.month, &f.day, &f.hours, &f.minutes, &f.seconds, &f.milliseconds};
        for (int i = 0; i < setter.fieldCount && static_cast<size_t>(i) < arguments.Count(); ++i)
            *fields[setter.firstField + i] = arguments.Evaluate(static_cast<size_t>(i)).ToDouble();
        if (!arguments.Count())
            *fields[setter.firstField] = DateNaN();
        if (code == ScriptMethod::SetYear && std::trunc(f.year) >= 0 && std::trunc(f.year) <= 99)
            f.year = 1900 + std::trunc(f.year);
        m_time = FromFieldsOf(f, setter.utc);
        return ScriptValue::Number(m_time);
    }
    if (name == "valueOf")
        return integer(time);
    interpreter.Warning("Date does not have a method called " + name);
    return ScriptValue();
}

ScriptValue ScriptDateType::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    interpreter.Warning("Date does not have a static member called " + name);
    return ScriptValue();
}

ScriptValue ScriptDateType::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                       const ScriptArguments& arguments) {
    if (code == ScriptMethod::Parse) {
        if (!arguments.Count())
            return ScriptValue::Double(DateNaN());
        return ScriptValue::Number(ScriptDate::Parse(arguments.Evaluate(0).ToString()));
    }
    if (code == ScriptMethod::UTC) {
        // Without at least a year and a month, as the global UTC(...): a date of now, nothing evaluated.
        if (arguments.Count() < 2)
            return ScriptValue::Object(new ScriptDate(ScriptDate::Now()));
        return ScriptValue::Number(ScriptDate::FromFields(interpreter, arguments, true));
    }
    interpreter.Warning("Date does not have a static method called " + name);
    return ScriptValue();
}

bool ScriptDateType::CallAsFunction(ScriptInterpreter&, const ScriptArguments&, ScriptValue& result) {
    result = ScriptValue::String(DateText(ScriptDate::Now(), ScriptMethod::ToString));
    return true;
}

ScriptValue ConstructScriptDate(ScriptInterpreter& interpreter, const ScriptArguments& arguments) {
    double time = ScriptDate::Now();
    if (arguments.Count() == 1) {
        ScriptValue value = arguments.Evaluate(0);
        if (value.GetObject() && value.GetObject()->GetTypeCode() == ScriptTypeCode::Date)
            time = static_cast<ScriptDate*>(value.GetObject())->GetTime();
        else
            time = value.IsString() ? ScriptDate::Parse(value.GetText()) : TimeClip(value.ToDouble());
    } else if (arguments.Count() > 1) {
        time = ScriptDate::FromFields(interpreter, arguments, false);
    }
    return ScriptValue::Object(new ScriptDate(time));
}

} // namespace core
