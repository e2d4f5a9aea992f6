#pragma once

#include <time.h>

#include <algorithm>
#include <functional>

namespace growthtest {

// How many times the processor time of `work` at the larger size is its time at the smaller, each the
// quickest of three runs on this thread (a loaded machine stretches the wall clock, not this). Work in
// proportion to its size gives about large / small; work that grows with its square gives that squared.
inline double GrowthRatio(const std::function<void(int)>& work, int small, int large) {
    const auto seconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    const auto quickest = [&](int size) {
        double best = 1e30;
        for (int run = 0; run < 3; ++run) {
            const double start = seconds();
            work(size);
            best = std::min(best, seconds() - start);
        }
        return std::max(best, 1e-6);
    };
    const double smallTime = quickest(small);
    return quickest(large) / smallTime;
}

} // namespace growthtest
