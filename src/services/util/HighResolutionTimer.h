#pragma once

#include <cstdint>

namespace core {

// A stopwatch over the monotonic clock; each user starts its own.
class HighResolutionTimer {
public:
    HighResolutionTimer() = default;
    virtual ~HighResolutionTimer() = default;

    void Start();
    // Milliseconds since Start.
    double GetElapsedMilliseconds() const;

private:
    int64_t m_frequency = 0;
    int64_t m_start = 0;
};

} // namespace core
