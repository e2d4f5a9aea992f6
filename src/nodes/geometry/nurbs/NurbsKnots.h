#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The knot vector an interpolator evaluates with in one direction: the knot field when
// it is given, else the default vector, kept and made again whenever the number of
// control points or the order changes.
class NurbsKnots {
public:
    static constexpr int64_t kLargestOrderPastPoints = 1024;

    // The knots for n control points of order k, or null with the reason in `problem`
    // when such a curve cannot be evaluated: no control points, an order below 1, an
    // order above both n and kLargestOrderPastPoints, or a knot field shorter than n + k.
    const std::vector<double>* Select(int64_t n, int64_t k, const std::vector<double>& given,
                                      const char* fieldName, std::string& problem);

    // Whether the tessellators take a curve of n control points of order k: from 2 to n.
    static bool OrderFitsPoints(int64_t n, int64_t k);

private:
    std::vector<double> m_defaults;
    int64_t m_n = -1;
    int64_t m_k = -1;
};

} // namespace core
