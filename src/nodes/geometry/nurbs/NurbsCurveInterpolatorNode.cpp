#include "nodes/geometry/nurbs/NurbsCurveInterpolatorNode.h"

#include "core/math/Rotation4.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/nurbs/NurbsBasis.h"
#include "nodes/geometry/nurbs/NurbsOrientationInterpolator.h"
#include "nodes/geometry/nurbs/NurbsPositionInterpolator.h"

#include <string>

namespace core {

template <class T, class V> void NurbsCurveInterpolatorNode<T, V>::SetControlPoints(NodeField* value) {
    StoreDeliveredNode(controlPoints, value);
}

template <class T, class V> bool NurbsCurveInterpolatorNode<T, V>::PrepareCurve() {
    static const std::vector<Vec3<float>> kNoPoints;
    const std::vector<Vec3<float>>* points = GetCoordinatePoints(&controlPoints);
    m_points = points ? points : &kNoPoints;
    std::string problem;
    const auto n = static_cast<int64_t>(m_points->size());
    m_usedKnots = m_knots.Select(n, order.GetValue(), knot.GetValue(), "knot", problem);
    if (!m_usedKnots) {
        m_problems.Report(*this, problem);
        return false;
    }
    m_problems.Clear();
    NurbsBasis::Domain(static_cast<int>(n), order.GetValue() - 1, *m_usedKnots, m_low, m_high);
    return true;
}

template <class T, class V> float NurbsCurveInterpolatorNode<T, V>::ClampToDomain(float t) const {
    // Not std::clamp: knots given out of order may put the ends the wrong way round.
    if (t < m_low)
        t = static_cast<float>(m_low);
    if (t > m_high)
        t = static_cast<float>(m_high);
    return t;
}

template <class T, class V> Vec3<float> NurbsCurveInterpolatorNode<T, V>::CurvePoint(float t) {
    const std::vector<Vec3<float>>& points = *m_points;
    const int n = static_cast<int>(points.size());
    NurbsBasis::Compute(n, order.GetValue() - 1, *m_usedKnots, static_cast<double>(t), true, m_basis);
    const std::vector<double>& weights = weight.GetValue();
    double sum = 0.0, x = 0.0, y = 0.0, z = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double w = m_basis[i] * (i < weights.size() ? weights[i] : 1.0);
        sum += w;
        x += points[i].x * w;
        y += points[i].y * w;
        z += points[i].z * w;
    }
    if (sum == 0.0)
        return Vec3<float>();
    return Vec3<float>(static_cast<float>(x / sum), static_cast<float>(y / sum), static_cast<float>(z / sum));
}

template class NurbsCurveInterpolatorNode<NurbsPositionInterpolator, Vec3<float>>;
template class NurbsCurveInterpolatorNode<NurbsOrientationInterpolator, Rotation4<float>>;

} // namespace core
