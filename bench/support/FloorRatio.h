#pragma once

// Runs our code and its floor (the least the same work can cost: a plain loop, a bare GL program) one after
// the other in every iteration, and reports both medians and their ratio as counters: "ours_ms",
// "floor_ms" and "x_floor". Interleaving keeps both under the same load on a shared machine. The
// benchmark's own time is ours alone; register it with ->UseManualTime().

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchsupport {

inline double MedianOf(std::vector<double>& times) {
    if (times.empty())
        return 0.0;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

template <class Ours, class Floor> void RunAgainstFloor(benchmark::State& state, Ours&& ours, Floor&& floor) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursTimes;
    std::vector<double> floorTimes;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ours();
        const Clock::time_point middle = Clock::now();
        floor();
        const Clock::time_point end = Clock::now();
        const double oursSeconds = std::chrono::duration<double>(middle - start).count();
        state.SetIterationTime(oursSeconds);
        oursTimes.push_back(oursSeconds);
        floorTimes.push_back(std::chrono::duration<double>(end - middle).count());
    }
    const double oursMedian = MedianOf(oursTimes);
    const double floorMedian = MedianOf(floorTimes);
    state.counters["ours_ms"] = oursMedian * 1e3;
    state.counters["floor_ms"] = floorMedian * 1e3;
    state.counters["x_floor"] = floorMedian > 0 ? oursMedian / floorMedian : 0.0;
}

} // namespace benchsupport
