#pragma once

#include <vector>

namespace core {

// The B-spline basis functions of the NURBS interpolators (Cox–de Boor, in place).
class NurbsBasis {
public:
    // The clamped uniform knot vector for n control points of order k: k zeros, k ones
    // and evenly spaced values between, the quotients taken in single precision.
    static void MakeDefaultKnots(int n, int k, std::vector<double>& knots);

    // The n basis values of degree p at parameter t into `basis`. `knots` holds at least
    // n + p + 1 values, n >= 1 and p >= 0. At the last knot the last value is 1, so a
    // clamped curve ends on its last control point; that comparison is made in single
    // precision when `singleEnd`.
    static void Compute(int n, int p, const std::vector<double>& knots, double t, bool singleEnd,
                        std::vector<double>& basis);

    // The parameter range over which the basis values of n control points of degree p sum
    // to one: knots p to n. A degree of n or more has no such range; the whole knot vector
    // is taken then.
    static void Domain(int n, int p, const std::vector<double>& knots, double& low, double& high);
};

} // namespace core
