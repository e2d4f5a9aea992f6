/*
 * Evaluates points and normals of a rational B-spline surface and prepares the knots, weighted
 * points and sample counts it needs. NurbsSurfaceKnots and HomogeneousPoints shape the input, and
 * IsConsistent then checks the sizes that the evaluation relies on without testing them again.
 * NurbsSurfacePoint calls Derivatives, which asks BasisAt for the basis in u and in v and sums the
 * control points under both. The sums run in double and are narrowed to float only in the result.
 */
#include "render/caches/NurbsSurfaceMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace core {

namespace {

// More control points than this along both directions together are refused.
constexpr int64_t kMaxNurbsNetPoints = 1 << 20;

// Accepts a vector of dimension + order knots that never decreases and is not constant. Callers
// check order and dimension first, so the vector is not empty when its ends are read.
bool NurbsKnotsFit(const std::vector<float>& knots, int32_t order, int32_t dimension) {
    if (knots.size() != static_cast<size_t>(dimension) + static_cast<size_t>(order))
        return false;
    // Written as a negated comparison so that a NaN knot fails too.
    for (size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1]))
            return false;
    return knots.back() > knots.front();
}

// Orders above this are not evaluated here (GLU refuses them as well).
constexpr int32_t kMaxEvaluatedOrder = 24;

// The knot span holding t (clamped to the valid range) and the order's non-zero basis functions there
// with their first derivatives.
struct SpanBasis {
    // value[r] and slope[r] belong to control point first + r; entries from the order on stay 0.
    size_t first = 0;
    std::array<double, kMaxEvaluatedOrder> value{};
    std::array<double, kMaxEvaluatedOrder> slope{};
};

// Needs dimension + order knots and a dimension no smaller than the order. The order limit also
// keeps the fixed arrays from overrunning.
bool BasisAt(const std::vector<float>& knots, int32_t order, int32_t dimension, double t, SpanBasis& out) {
    if (order < 1 || order > kMaxEvaluatedOrder)
        return false;
    const auto k = static_cast<size_t>(order);
    const auto n = static_cast<size_t>(dimension);
    const double low = knots[k - 1];
    const double high = knots[n];
    t = std::clamp(t, low, high);
    // The last span with knots[s] <= t < knots[s + 1]; at the end of the range the last non-empty one.
    size_t s = k - 1;
    // With order 3, dimension 4 and knots 0 0 0 0.5 1 1 1, t = 0.5 moves s from 2 to 3. The bound
    // s + 1 < n keeps t = 1 in that span as well.
    while (s + 1 < n && knots[s + 1] <= t)
        ++s;
    // With order 2, dimension 4 and knots 0 0 0.5 1 1 1, t = 1 first lands on the empty span at s
    // = 3 and steps back to s = 2.
    while (s > k - 1 && !(knots[s + 1] > knots[s]))
        --s;
    // Basis functions of rising order over the span (Cox-de Boor), keeping order - 1 for the derivative.
    std::array<double, kMaxEvaluatedOrder + 1> basis{};
    std::array<double, kMaxEvaluatedOrder> previous{};
    basis[0] = 1;
    // Each pass splits every value between two neighbours, so the sum stays 1. For order 3, knots
    // 0 0 0 0.5 1 1 1 and t = 0.25, the values go from 1 to 0.5 0.5 and then to 0.25 0.625 0.125.
    for (size_t p = 1; p < k; ++p) {
        std::array<double, kMaxEvaluatedOrder + 1> next{};
        for (size_t r = 0; r < p; ++r) {
            const double left = knots[s + 1 + r - p];
            const double right = knots[s + 1 + r];
            const double span = right - left;
            // Repeated knots can make a span of zero length; its share counts as 0 instead of
            // dividing by zero.
            const double share = span > 0 ? basis[r] / span : 0.0;
            next[r] += share * (right - t);
            next[r + 1] += share * (t - left);
        }
        if (p == k - 1)
            for (size_t r = 0; r < p; ++r)
                previous[r] = basis[r];
        basis = next;
    }
    out.first = s + 1 - k;
    for (size_t r = 0; r < k; ++r) {
        out.value[r] = basis[r];
        // d/dt N(r, k) = (k - 1) (N(r, k - 1) / (t[r + k - 1] - t[r]) - N(r + 1, k - 1) / (t[r + k] - t[r + 1])).
        double slope = 0;
        // Neighbours outside the span count as 0, as do terms over repeated knots. In the example
        // at t = 0.25 the slopes are -2, 1 and 1, which sum to 0 because the values always sum to
        // 1.
        if (k > 1) {
            const size_t i = out.first + r;
            const double a = knots[i + k - 1] - knots[i];
            const double b = knots[i + k] - knots[i + 1];
            const double lower = r >= 1 ? previous[r - 1] : 0.0;
            const double upper = r + 1 < k ? previous[r] : 0.0;
            slope = static_cast<double>(k - 1) * ((a > 0 ? lower / a : 0.0) - (b > 0 ? upper / b : 0.0));
        }
        out.slope[r] = slope;
    }
    return true;
}

// The surface point and its two tangents after the division by the weight.
struct SurfaceDerivatives {
    std::array<double, 3> point{};
    std::array<double, 3> du{};
    std::array<double, 3> dv{};
};

// The net must have passed IsConsistent with 4 components, since the control points are indexed
// unchecked. Returns false for an order that BasisAt refuses or a weight sum of zero.
bool Derivatives(const NurbsNet& net, double u, double v, SurfaceDerivatives& out) {
    SpanBasis bu;
    SpanBasis bv;
    if (!BasisAt(net.uKnots, net.uOrder, net.uDimension, u, bu) ||
        !BasisAt(net.vKnots, net.vOrder, net.vDimension, v, bv))
        return false;
    // Sums of the homogeneous points (x w, y w, z w, w) with N, dN/du and dN/dv.
    std::array<double, 4> a{};
    std::array<double, 4> au{};
    std::array<double, 4> av{};
    for (int32_t j = 0; j < net.vOrder; ++j) {
        for (int32_t i = 0; i < net.uOrder; ++i) {
            // Points lie in rows along u: with uDimension 4, column 1 of row 2 is point 9 and
            // starts at float 36.
            const size_t index = (bv.first + static_cast<size_t>(j)) * static_cast<size_t>(net.uDimension) +
                                 bu.first + static_cast<size_t>(i);
            const float* p = &net.homogeneous[4 * index];
            const double n = bu.value[i] * bv.value[j];
            const double nu = bu.slope[i] * bv.value[j];
            const double nv = bu.value[i] * bv.slope[j];
            for (size_t c = 0; c < 4; ++c) {
                a[c] += n * p[c];
                au[c] += nu * p[c];
                av[c] += nv * p[c];
            }
        }
    }
    // The negated test also stops a NaN weight before the divisions.
    if (!(std::abs(a[3]) > 0))
        return false;
    for (size_t c = 0; c < 3; ++c) {
        out.point[c] = a[c] / a[3];
        // The quotient rule: the tangent of a / w is (a' - w' * point) / w, so the point must be
        // divided first.
        out.du[c] = (au[c] - au[3] * out.point[c]) / a[3];
        out.dv[c] = (av[c] - av[3] * out.point[c]) / a[3];
    }
    return true;
}

std::array<double, 3> Cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Length(const std::array<double, 3>& a) {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

} // namespace

float NurbsSamplingStep(int32_t samples, const std::vector<float>& knots) {
    const float range = knots.empty() ? 0.0f : knots.back() - knots.front();
    // Samples per unit of knot range: 20 samples over knots from 0 to 2 give 10. An empty or
    // constant vector gives the sample count itself.
    return range > 0 ? static_cast<float>(samples) / range : static_cast<float>(samples);
}

bool NurbsSurfacePoint(const NurbsNet& net, float u, float v, Vec3<float>& point, Vec3<float>& normal) {
    SurfaceDerivatives at;
    if (!Derivatives(net, u, v, at))
        return false;
    point = Vec3<float>(static_cast<float>(at.point[0]), static_cast<float>(at.point[1]),
                        static_cast<float>(at.point[2]));
    std::array<double, 3> n = Cross(at.du, at.dv);
    // The valid domain runs from knot order - 1 to knot dimension, which can be narrower than the
    // first to the last knot.
    const double uLow = net.uKnots[static_cast<size_t>(net.uOrder - 1)];
    const double uHigh = net.uKnots[static_cast<size_t>(net.uDimension)];
    const double vLow = net.vKnots[static_cast<size_t>(net.vOrder - 1)];
    const double vHigh = net.vKnots[static_cast<size_t>(net.vDimension)];
    // A degenerate point takes the normal of points ever closer to it from the middle of the domain.
    for (double step = 1e-4; step <= 1e-1 && !(Length(n) > 1e-9 * std::max(1.0, Length(at.du) * Length(at.dv)));
         step *= 10) {
        // Moves a fraction of the way to the middle: from u = 0 in a domain of 0 to 1, step 1e-4
        // samples at 0.00005. The fraction stays below 1, so the sample remains inside the domain.
        const double towardU = u + step * ((uLow + uHigh) / 2 - u);
        const double towardV = v + step * ((vLow + vHigh) / 2 - v);
        SurfaceDerivatives near;
        if (Derivatives(net, towardU, towardV, near))
            n = Cross(near.du, near.dv);
    }
    const double length = Length(n);
    // The position is still valid without a usable normal, so the call succeeds with +z.
    if (!(length > 0)) {
        normal = Vec3<float>(0, 0, 1);
        return true;
    }
    normal = Vec3<float>(static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
                         static_cast<float>(n[2] / length));
    return true;
}

bool NurbsNet::IsConsistent(size_t components) const {
    if (uOrder < 2 || vOrder < 2 || uDimension < uOrder || vDimension < vOrder)
        return false;
    // Widened before multiplying, so two large dimensions cannot overflow 32 bits.
    const int64_t points = static_cast<int64_t>(uDimension) * vDimension;
    if (points > kMaxNurbsNetPoints || homogeneous.size() < static_cast<size_t>(points) * components)
        return false;
    return NurbsKnotsFit(uKnots, uOrder, uDimension) && NurbsKnotsFit(vKnots, vOrder, vDimension);
}

std::vector<float> NurbsSurfaceKnots(std::span<const double> given, int32_t order, int32_t dimension) {
    std::vector<float> knots(given.begin(), given.end());
    // Dimensions no net can have keep what was given (and fail the consistency test) rather than ask
    // for a huge vector.
    if (order < 1 || dimension < order || dimension > kMaxNurbsNetPoints || NurbsKnotsFit(knots, order, dimension))
        return knots;
    // Builds uniform knots whose ends repeat order times, so the surface reaches its border
    // control points. Order 3 and dimension 5 give 0 0 0 1/3 2/3 1 1 1, the leading zeros coming
    // from this fill.
    knots.assign(static_cast<size_t>(dimension) + static_cast<size_t>(order), 0.0f);
    const auto spans = static_cast<float>(dimension - order + 1);
    for (int32_t i = 0; i < dimension + order; ++i) {
        if (i >= dimension)
            knots[static_cast<size_t>(i)] = 1.0f;
        else if (i >= order)
            knots[static_cast<size_t>(i)] = static_cast<float>(i - order + 1) / spans;
    }
    return knots;
}

std::vector<float> HomogeneousPoints(std::span<const Vec3<float>> points, std::span<const double> weights) {
    std::vector<float> out;
    out.reserve(points.size() * 4);
    for (size_t i = 0; i < points.size(); ++i) {
        float w = i < weights.size() ? static_cast<float>(weights[i]) : 1.0f;
        // A missing, zero, negative or NaN weight counts as 1. Coordinates are stored multiplied
        // by the weight, as Derivatives expects: (1, 2, 3) with weight 2 becomes (2, 4, 6, 2).
        if (!(w > 0))
            w = 1.0f;
        out.insert(out.end(), {points[i].x * w, points[i].y * w, points[i].z * w, w});
    }
    return out;
}

// Positive values are segments, so 4 gives 5 samples; negative ones scale with the control points,
// so -3 with dimension 6 gives 19; zero gives 13 for that dimension. The 64-bit sum cannot
// overflow before the clamp, which leaves at least 2 samples, enough for one segment.
int32_t NurbsSurfaceSamples(int32_t tessellation, int32_t dimension) {
    int64_t samples = 0;
    if (tessellation > 0)
        samples = static_cast<int64_t>(tessellation) + 1;
    else if (tessellation < 0)
        samples = 1 - static_cast<int64_t>(tessellation) * dimension;
    else
        samples = 2 * static_cast<int64_t>(dimension) + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(samples, 2, kMaxNurbsSurfaceSamples));
}

} // namespace core
