#include "nodes/geometry/nurbs/NurbsKnots.h"

#include "nodes/geometry/nurbs/NurbsBasis.h"

namespace core {

const std::vector<double>* NurbsKnots::Select(int64_t n, int64_t k, const std::vector<double>& given,
                                              const char* fieldName, std::string& problem) {
    if (n < 1) {
        problem = "no control points";
        return nullptr;
    }
    if (k < 2) {
        problem = "order " + std::to_string(k) + " is below 2";
        return nullptr;
    }
    // Also bounds the default vector, which has n + k values.
    if (k > n) {
        problem = "order " + std::to_string(k) + " is above the number of control points (" +
                  std::to_string(n) + ")";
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

} // namespace core
