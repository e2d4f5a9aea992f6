#pragma once

#include <time.h>

namespace test {

// Processor seconds the calling thread has used. Timing a test's work by it rather than by the wall clock
// leaves out the turns other programs take on a loaded machine.
inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace test
