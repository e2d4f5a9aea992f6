#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"
#include "nodes/geometry/nurbs/InputProblemLog.h"
#include "nodes/geometry/nurbs/NurbsKnots.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// What the position and orientation interpolators share: the curve fields, their
// handlers and the evaluation of the curve at a parameter. T answers `Evaluate()`, run
// by each set_fraction event, and names its output type V.
template <class T, class V> class NurbsCurveInterpolatorNode : public GeometryNode<T, ChildBase> {
public:
    explicit NurbsCurveInterpolatorNode(RootContext* rootContext) : GeometryNode<T, ChildBase>(rootContext) {}

    // The table in field-index order, for the X3D name given.
    static void BuildCurveTable(FieldTable<T>& table, const char* name, int valueType) {
        using Self = NurbsCurveInterpolatorNode;
        table.SetName(name);
        table.AddEntry(FieldCode::SFFloat, "set_fraction", AccessCode::InputOnly, &Self::set_fraction,
                       [](T& node, NodeField* value) { node.SetFraction(value); });
        table.AddEntry(FieldCode::SFNode, "controlPoints", AccessCode::InputOutput, &Self::controlPoints,
                       [](T& node, NodeField* value) { node.SetControlPoints(value); });
        table.AddEntry(FieldCode::MFDouble, "knot", AccessCode::InputOutput, &Self::knot,
                       [](T& node, NodeField* value) { StoreDelivered(node.knot, value); });
        table.AddEntry(FieldCode::SFInt32, "order", AccessCode::InputOutput, &Self::order,
                       [](T& node, NodeField* value) { StoreDelivered(node.order, value); });
        table.AddEntry(FieldCode::MFDouble, "weight", AccessCode::InputOutput, &Self::weight,
                       [](T& node, NodeField* value) { StoreDelivered(node.weight, value); });
        table.AddEntry(valueType, "value_changed", AccessCode::OutputOnly, &Self::value_changed);
        table.AddMetadataEntry();
    }

    void SetFraction(NodeField* value) {
        if (StoreDelivered(set_fraction, value))
            static_cast<T&>(*this).Evaluate();
    }
    void SetControlPoints(NodeField* value);

    SF<float> set_fraction{0.0f};
    SFNodeDataType<12> controlPoints{this};
    MFDouble knot;
    SF<int> order{3};
    MFDouble weight;
    SF<V> value_changed;

protected:
    // Checks the curve and takes the points and knots to evaluate with; false, with one
    // content message per new problem, when it cannot be evaluated.
    bool PrepareCurve();
    // The parameter moved into the curve's domain, so that no fraction leaves the curve.
    float ClampToDomain(float t) const;
    // The curve point at t, or 0 0 0 where the weighted basis values sum to 0.
    Vec3<float> CurvePoint(float t);

private:
    NurbsKnots m_knots;
    const std::vector<Vec3<float>>* m_points = nullptr;
    const std::vector<double>* m_usedKnots = nullptr;
    double m_low = 0.0;
    double m_high = 0.0;
    std::vector<double> m_basis;
    InputProblemLog m_problems;
};

} // namespace core
