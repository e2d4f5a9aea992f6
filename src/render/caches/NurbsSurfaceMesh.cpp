#include "render/caches/NurbsSurfaceMesh.h"

#include <algorithm>

namespace core {

namespace {

// More control points than this along both directions together are refused.
constexpr int64_t kMaxNurbsNetPoints = 1 << 20;

bool NurbsKnotsFit(const std::vector<float>& knots, int32_t order, int32_t dimension) {
    if (knots.size() != static_cast<size_t>(dimension) + static_cast<size_t>(order))
        return false;
    for (size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1]))
            return false;
    return knots.back() > knots.front();
}

} // namespace

bool NurbsNet::IsConsistent(size_t components) const {
    if (uOrder < 2 || vOrder < 2 || uDimension < uOrder || vDimension < vOrder)
        return false;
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
        if (!(w > 0))
            w = 1.0f;
        out.insert(out.end(), {points[i].x * w, points[i].y * w, points[i].z * w, w});
    }
    return out;
}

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
