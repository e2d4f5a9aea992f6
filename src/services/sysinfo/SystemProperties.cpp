#include "services/sysinfo/SystemProperties.h"

#include <cstdlib>
#include <ctime>

namespace core {

int SystemProperties::GetDriverAgeInDays() const {
    return GetDriverAgeInDays(static_cast<double>(std::time(nullptr)));
}

int SystemProperties::GetDriverAgeInDays(double now) const {
    size_t first = gpuDriverDate.find('-');
    size_t second = first == std::string::npos ? first : gpuDriverDate.find('-', first + 1);
    // Linux drivers publish no date: an unknown age must never read as an old driver.
    if (second == std::string::npos)
        return -1;
    std::tm day{};
    day.tm_mon = std::atoi(gpuDriverDate.c_str()) - 1;
    day.tm_mday = std::atoi(gpuDriverDate.c_str() + first + 1);
    day.tm_year = std::atoi(gpuDriverDate.c_str() + second + 1) - 1900;
    day.tm_isdst = -1;
    std::time_t start = std::mktime(&day);
    if (start == static_cast<std::time_t>(-1) || day.tm_year < 0)
        return -1;
    double milliseconds = (now - static_cast<double>(start)) * 1000.0;
    return static_cast<int>(milliseconds / 86400000.0);
}

} // namespace core
