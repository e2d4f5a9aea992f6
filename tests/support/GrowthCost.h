#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <ostream>

namespace testsupport {

// The processor time of a piece of work at one size and at eight times that size. Work in proportion to
// its size takes about 8 times as long at the larger; work in proportion to the square, 64 times. Each
// size keeps the best of three runs, so a run that a loaded machine stretched does not decide; processor
// time, not the wall clock, leaves out the turns other programs take.
struct GrowthCost {
    double small = 0;
    double large = 0;
    double Ratio() const { return small > 0 ? large / small : 0; }
};

inline std::ostream& operator<<(std::ostream& out, const GrowthCost& cost) {
    return out << cost.small << " s, then " << cost.large << " s at eight times the size";
}

// Calls work(count) and work(8 * count).
template <class Work> GrowthCost EightfoldCost(size_t count, Work&& work) {
    const auto best = [&](size_t size) {
        double least = 0;
        for (int run = 0; run < 3; ++run) {
            const std::clock_t start = std::clock();
            work(size);
            const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
            least = run == 0 ? seconds : std::min(least, seconds);
        }
        return least;
    };
    GrowthCost cost;
    cost.small = best(count);
    cost.large = best(8 * count);
    return cost;
}

// Linear work stays well under it; quadratic work passes it at the sizes the tests use.
constexpr double kLinearBound = 24;

} // namespace testsupport
