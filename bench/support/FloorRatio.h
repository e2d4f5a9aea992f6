#pragma once

// Runs our code and its floor (the least the same work can cost: a plain loop, a bare GL program) one after
// the other in every iteration, and reports both medians ("ours_ms", "floor_ms") and the median of the
// iterations' ratios ("x_floor"). Interleaving keeps both sides of a pair under the same load on a shared
// machine, whose speed here swings by up to a half for a few hundred milliseconds at a time; the ratio of
// each pair cancels such a swing, where a ratio of the two medians could take them from iterations run at
// different speeds. The benchmark's own time is ours alone; register it with ->UseManualTime().

#include "SameCore.h"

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

// The median of the pairs' ratios, ours over theirs, pair by pair (a pair whose other side took no time is
// left out).
inline double MedianRatio(const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (size_t pair = 0; pair < ours.size() && pair < theirs.size(); ++pair)
        if (theirs[pair] > 0)
            ratios.push_back(ours[pair] / theirs[pair]);
    return MedianOf(ratios);
}

// The seconds of both sides, one pair per iteration, for loops that time their own parts.
class FloorTimes {
public:
    void Add(double oursSeconds, double floorSeconds) {
        m_ours.push_back(oursSeconds);
        m_floor.push_back(floorSeconds);
    }
    void Report(benchmark::State& state) {
        // First, while the two lists are still in pair order: MedianOf reorders them.
        state.counters["x_floor"] = MedianRatio(m_ours, m_floor);
        state.counters["ours_ms"] = MedianOf(m_ours) * 1e3;
        state.counters["floor_ms"] = MedianOf(m_floor) * 1e3;
    }

private:
    std::vector<double> m_ours;
    std::vector<double> m_floor;
};

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Work> double TimeOf(Work& work) {
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    work();
    return SecondsSince(start);
}

// Ours and the floor take turns, so that each runs right after the other and meets the caches the other
// left, in every iteration alike, and both run on the same core. (With the two swapping places each
// iteration, each side ran twice in a row every other iteration, on its own caches: the face set's floor
// took 0.095 ms after itself and 0.157 ms after ours, and the median of the ratios jumped between the two
// groups from run to run.)
template <class Ours, class Floor> void RunAgainstFloor(benchmark::State& state, Ours&& ours, Floor&& floor) {
    const SameCore sameCore({});
    FloorTimes times;
    for (auto _ : state) {
        const double oursSeconds = TimeOf(ours);
        times.Add(oursSeconds, TimeOf(floor));
        state.SetIterationTime(oursSeconds);
    }
    times.Report(state);
}

} // namespace benchsupport
