#include "services/net/DownloadTimeLimit.h"

#include <cstdio>

#include "services/Registry.h"

namespace core {

namespace {

thread_local const DownloadTimeLimit* t_innermost = nullptr;

} // namespace

DownloadTimeLimit::DownloadTimeLimit(Clock::time_point deadline, double seconds, const char* holder)
    : m_deadline(deadline), m_seconds(seconds), m_holder(holder), m_outer(t_innermost) {
    t_innermost = this;
}

DownloadTimeLimit::DownloadTimeLimit(double seconds, const char* holder)
    : DownloadTimeLimit(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
                        seconds, holder) {}

DownloadTimeLimit::~DownloadTimeLimit() {
    t_innermost = m_outer;
}

const DownloadTimeLimit* DownloadTimeLimit::Current() {
    return t_innermost;
}

std::string DownloadTimeLimit::StoppedText(const std::string& shownUrl) const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", m_seconds);
    const char* const unit = m_seconds == 1.0 ? " second" : " seconds";
    return shownUrl + " unavailable: " + m_holder + " time limit of " + seconds + unit +
           " ran out while it was downloading; the download was stopped";
}

double CallDownloadSeconds(Registry* registry) {
    int milliseconds = 0;
    if (registry != nullptr && registry->GetSetting("config/script/maxRunMilliseconds", milliseconds) &&
        milliseconds > 0)
        return milliseconds / 1000.0;
    return 5.0;
}

} // namespace core
