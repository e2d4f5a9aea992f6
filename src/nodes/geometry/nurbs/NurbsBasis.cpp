#include "nodes/geometry/nurbs/NurbsBasis.h"

#include <cstddef>

namespace core {

void NurbsBasis::MakeDefaultKnots(int n, int k, std::vector<double>& knots) {
    knots.clear();
    if (n + k <= 0)
        return;
    knots.reserve(static_cast<size_t>(n + k));
    for (int j = 0; j < n + k; ++j) {
        if (j < k)
            knots.push_back(0.0);
        else if (j >= n)
            knots.push_back(1.0);
        else
            knots.push_back(
                static_cast<double>(static_cast<float>(j - k + 1) / static_cast<float>(n - k + 1)));
    }
}

void NurbsBasis::Compute(int n, int p, const std::vector<double>& knots, double t, bool singleEnd,
                         std::vector<double>& basis) {
    const size_t count = static_cast<size_t>(n + p);
    basis.assign(count + 1, 0.0);
    for (size_t i = 0; i < count; ++i)
        basis[i] = knots[i] <= t && t < knots[i + 1] ? 1.0 : 0.0;
    for (int d = 1; d <= p; ++d) {
        for (int i = 0; i < n; ++i) {
            const size_t u = static_cast<size_t>(i);
            double a = 0.0, b = 0.0;
            // Repeated knots give empty spans; their terms count as 0.
            const double left = knots[u + d] - knots[u];
            if (basis[u] != 0.0 && left != 0.0)
                a = (t - knots[u]) * basis[u] / left;
            const double right = knots[u + d + 1] - knots[u + 1];
            if (basis[u + 1] != 0.0 && right != 0.0)
                b = (knots[u + d + 1] - t) * basis[u + 1] / right;
            basis[u] = a + b;
        }
    }
    const double last = knots[count];
    const bool atEnd = singleEnd ? static_cast<float>(t) == static_cast<float>(last) : t == last;
    if (atEnd)
        basis[static_cast<size_t>(n - 1)] = 1.0;
    basis.resize(static_cast<size_t>(n));
}

void NurbsBasis::Domain(int n, int p, const std::vector<double>& knots, double& low, double& high) {
    if (p >= n) {
        low = knots.front();
        high = knots[static_cast<size_t>(n + p)];
        return;
    }
    low = knots[static_cast<size_t>(p)];
    high = knots[static_cast<size_t>(n)];
}

} // namespace core
