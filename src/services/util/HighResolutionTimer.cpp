#include "services/util/HighResolutionTimer.h"

#include <ctime>

namespace core {

namespace {

constexpr int64_t kCountsPerSecond = 1000000000;

int64_t ReadCounter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kCountsPerSecond + now.tv_nsec;
}

} // namespace

void HighResolutionTimer::Start() {
    m_frequency = 0;
    m_start = 0;
    m_frequency = kCountsPerSecond;
    m_start = ReadCounter();
}

double HighResolutionTimer::GetElapsedMilliseconds() const {
    if (m_frequency == 0)
        return 0.0;
    // Microseconds per count; the difference is taken in integers so large counter values keep their
    // precision.
    const double microsecondsPerCount = 1000000.0 / static_cast<double>(m_frequency);
    return static_cast<double>(ReadCounter() - m_start) * microsecondsPerCount / 1000.0;
}

} // namespace core
