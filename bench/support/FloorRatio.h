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

// The seconds of both sides, one pair per iteration, for loops that time their own parts.
class FloorTimes {
public:
    void Add(double oursSeconds, double floorSeconds) {
        m_ours.push_back(oursSeconds);
        m_floor.push_back(floorSeconds);
    }
    void Report(benchmark::State& state) {
        const double oursMedian = MedianOf(m_ours);
        const double floorMedian = MedianOf(m_floor);
        state.counters["ours_ms"] = oursMedian * 1e3;
        state.counters["floor_ms"] = floorMedian * 1e3;
        state.counters["x_floor"] = floorMedian > 0 ? oursMedian / floorMedian : 0.0;
    }

private:
    std::vector<double> m_ours;
    std::vector<double> m_floor;
};

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Ours, class Floor> void RunAgainstFloor(benchmark::State& state, Ours&& ours, Floor&& floor) {
    using Clock = std::chrono::steady_clock;
    FloorTimes times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ours();
        const double oursSeconds = SecondsSince(start);
        const Clock::time_point middle = Clock::now();
        floor();
        times.Add(oursSeconds, SecondsSince(middle));
        state.SetIterationTime(oursSeconds);
    }
    times.Report(state);
}

} // namespace benchsupport
