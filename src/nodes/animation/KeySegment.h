#pragma once

#include <cstddef>
#include <vector>

namespace core {

// Where a fraction falls among the keys of an interpolator: on one key's value (lo == hi), or between
// keys lo and hi at weight t of hi, with key[lo] < fraction <= key[hi].
struct KeySegment {
    size_t lo = 0;
    size_t hi = 0;
    float t = 0;

    bool OnKey() const { return lo == hi; }
};

// The segment for fraction f among the first n keys (n > 0). The bisection keeps key[lo] < f <= key[hi]
// whatever the order of the keys, so the divisor is never 0.
inline KeySegment FindKeySegment(const std::vector<float>& key, size_t n, float f) {
    if (n == 1 || f <= key[0])
        return {};
    if (f > key[n - 1])
        return {n - 1, n - 1, 0};
    size_t lo = 0;
    size_t hi = n - 1;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (f > key[mid])
            lo = mid;
        else
            hi = mid;
    }
    return {lo, hi, (f - key[lo]) / (key[hi] - key[lo])};
}

} // namespace core
