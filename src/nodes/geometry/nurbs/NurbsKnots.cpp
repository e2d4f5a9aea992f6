#include "nodes/geometry/nurbs/NurbsKnots.h"

#include "nodes/geometry/nurbs/NurbsBasis.h"

namespace core {

const std::vector<double>* NurbsKnots::Select(int64_t n, int64_t k, const std::vector<double>& given,
                                              const char* fieldName, std::string& problem) {
    if (n < 1) {
        problem = "no control points";
        return nullptr;
    }
    if (k < 1) {
        problem = "order " + std::to_string(k) + " is below 1";
        return nullptr;
    }
    // An order past the points is evaluated, but its cost grows with the order times the points.
    if (k > n && k > kLargestOrderPastPoints) {
        problem = "order " + std::to_string(k) + " is above both the number of control points (" +
                  std::to_string(n) + ") and " + std::to_string(kLargestOrderPastPoints);
        return nullptr;
    }
    if (!given.empty()) {
        if (static_cast<int64_t>(given.size()) < n + k) {
            problem = std::string(fieldName) + " has " + std::to_string(given.size()) + " values, " +
                      std::to_string(n + k) + " are needed";
            return nullptr;
        }
        return &given;
    }
    if (n != m_n || k != m_k) {
        NurbsBasis::MakeDefaultKnots(static_cast<int>(n), static_cast<int>(k), m_defaults);
        m_n = n;
        m_k = k;
    }
    return &m_defaults;
}

bool NurbsKnots::OrderFitsPoints(int64_t n, int64_t k) {
    return k >= 2 && k <= n;
}

} // namespace core
