#include "nodes/geometry/nurbs/NurbsSurfaceInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/nurbs/NurbsBasis.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace core {

namespace {

// The parameter in [low, high], with the step to the second sample that gives the
// normal: forward, or backward when forward would leave the surface.
struct Sample {
    double at;
    double step;
    bool backward;
};

Sample PlaceSample(double wanted, double low, double high, int dimension) {
    const double delta = (high - low) / (10.0 * dimension);
    Sample sample{wanted > low ? wanted : low, 0.0, false};
    sample.step = sample.at + delta;
    if (sample.step > high) {
        if (sample.at > high)
            sample.at = high;
        sample.step = sample.at - delta;
        sample.backward = true;
    }
    return sample;
}

// The parameter range always covers [0, 1] as well as every knot, so a fraction below the first knot
// stays outside the surface and gives no point.
void KnotRange(const std::vector<double>& knots, double& low, double& high) {
    low = 0.0;
    high = 1.0;
    for (double knot : knots) {
        low = std::min(low, knot);
        high = std::max(high, knot);
    }
}

} // namespace

NurbsSurfaceInterpolator::NurbsSurfaceInterpolator(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeNurbsSurfaceInterpolator);
}

NurbsSurfaceInterpolator::~NurbsSurfaceInterpolator() {
    DeleteOutputRoutes();
}

void NurbsSurfaceInterpolator::BuildFieldTable(FieldTable<NurbsSurfaceInterpolator>& table) {
    using Self = NurbsSurfaceInterpolator;
    constexpr int kInOut = AccessCode::InputOutput;
    auto store = [](auto member) {
        return [member](Self& node, NodeField* value) { StoreDelivered(node.*member, value); };
    };
    table.SetName("NurbsSurfaceInterpolator");
    table.AddEntry(FieldCode::SFVec2f, "set_fraction", AccessCode::InputOnly, &Self::set_fraction,
                   &Self::SetFraction);
    table.AddEntry(FieldCode::SFNode, "controlPoint", kInOut, &Self::controlPoint, &Self::SetControlPoint);
    table.AddEntry(FieldCode::MFDouble, "weight", kInOut, &Self::weight, store(&Self::weight));
    table.AddEntry(FieldCode::SFVec3f, "position_changed", AccessCode::OutputOnly, &Self::position_changed);
    table.AddEntry(FieldCode::SFVec3f, "normal_changed", AccessCode::OutputOnly, &Self::normal_changed);
    table.AddEntry(FieldCode::SFInt32, "uDimension", kInOut, &Self::uDimension, store(&Self::uDimension));
    table.AddEntry(FieldCode::MFDouble, "uKnot", kInOut, &Self::uKnot, store(&Self::uKnot));
    table.AddEntry(FieldCode::SFInt32, "uOrder", kInOut, &Self::uOrder, store(&Self::uOrder));
    table.AddEntry(FieldCode::SFInt32, "vDimension", kInOut, &Self::vDimension, store(&Self::vDimension));
    table.AddEntry(FieldCode::MFDouble, "vKnot", kInOut, &Self::vKnot, store(&Self::vKnot));
    table.AddEntry(FieldCode::SFInt32, "vOrder", kInOut, &Self::vOrder, store(&Self::vOrder));
    table.AddMetadataEntry();
}

void NurbsSurfaceInterpolator::SetFraction(NodeField* value) {
    if (StoreDelivered(set_fraction, value))
        Evaluate();
}

void NurbsSurfaceInterpolator::SetControlPoint(NodeField* value) {
    StoreDeliveredNode(controlPoint, value);
}

void NurbsSurfaceInterpolator::Evaluate() {
    const std::vector<Vec3<float>>* points = GetCoordinatePoints(&controlPoint);
    const int64_t nu = uDimension.GetValue(), nv = vDimension.GetValue();
    std::string problem;
    if (!points || points->empty()) {
        problem = "no control points";
    } else if (nu < 1 || nv < 1 || nu * nv > static_cast<int64_t>(points->size())) {
        problem = "uDimension " + std::to_string(nu) + " and vDimension " + std::to_string(nv) +
                  " do not match the " + std::to_string(points->size()) + " control points";
    }
    const std::vector<double>* uKnots =
        problem.empty() ? m_uKnots.Select(nu, uOrder.GetValue(), uKnot.GetValue(), "uKnot", problem)
                        : nullptr;
    const std::vector<double>* vKnots =
        uKnots ? m_vKnots.Select(nv, vOrder.GetValue(), vKnot.GetValue(), "vKnot", problem) : nullptr;
    if (!vKnots) {
        m_problems.Report(*this, problem);
        return;
    }
    m_problems.Clear();
    const int un = static_cast<int>(nu), vn = static_cast<int>(nv);
    const int up = uOrder.GetValue() - 1, vp = vOrder.GetValue() - 1;
    double low, high;
    KnotRange(*uKnots, low, high);
    const Sample u = PlaceSample(set_fraction.GetValue().x, low, high, un);
    KnotRange(*vKnots, low, high);
    const Sample v = PlaceSample(set_fraction.GetValue().y, low, high, vn);
    NurbsBasis::Compute(un, up, *uKnots, u.at, false, m_basis[0]);
    NurbsBasis::Compute(un, up, *uKnots, u.step, false, m_basis[1]);
    NurbsBasis::Compute(vn, vp, *vKnots, v.at, false, m_basis[2]);
    NurbsBasis::Compute(vn, vp, *vKnots, v.step, false, m_basis[3]);
    const Vec3<float> p = SurfacePoint(*points, m_basis[0], m_basis[2]);
    const Vec3<float> pv = SurfacePoint(*points, m_basis[0], m_basis[3]);
    const Vec3<float> pu = SurfacePoint(*points, m_basis[1], m_basis[2]);
    position_changed.SetValueAndNotify(p);
    // A step taken backwards in one direction turns the normal; in both, it stays.
    Vec3<float> normal = (pu - p).Cross(pv - p);
    if (u.backward != v.backward)
        normal = -normal;
    normal.Normalize();
    normal_changed.SetValueAndNotify(normal);
}

Vec3<float> NurbsSurfaceInterpolator::SurfacePoint(const std::vector<Vec3<float>>& points,
                                                   const std::vector<double>& nu,
                                                   const std::vector<double>& nv) const {
    const std::vector<double>& weights = weight.GetValue();
    const size_t un = nu.size();
    double sum = 0.0, x = 0.0, y = 0.0, z = 0.0;
    for (size_t i = 0; i < un; ++i) {
        if (nu[i] == 0.0)
            continue;
        for (size_t j = 0; j < nv.size(); ++j) {
            const size_t c = j * un + i;
            const double f = nv[j] * nu[i] * (c < weights.size() ? weights[c] : 1.0);
            sum += f;
            x += points[c].x * f;
            y += points[c].y * f;
            z += points[c].z * f;
        }
    }
    if (sum == 0.0)
        return Vec3<float>();
    return Vec3<float>(static_cast<float>(x / sum), static_cast<float>(y / sum), static_cast<float>(z / sum));
}

} // namespace core
