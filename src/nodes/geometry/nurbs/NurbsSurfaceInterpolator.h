/*
 * Declares a node that holds a NURBS surface as plain fields (control points, weights, and a
 * dimension, knot list and order for u and v) together with one input pair and two outputs.
 * SetFraction and SetControlPoint take incoming field values, and Evaluate takes no arguments, so
 * it has to work from the state stored here.
 */
#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/MFDouble.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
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

// Sends the point and the unit normal of a NURBS surface at each (u, v) it receives.
class NurbsSurfaceInterpolator : public GeometryNode<NurbsSurfaceInterpolator, ChildBase> {
public:
    explicit NurbsSurfaceInterpolator(RootContext* rootContext);
    ~NurbsSurfaceInterpolator() override;

    static void BuildFieldTable(FieldTable<NurbsSurfaceInterpolator>& table);

    void SetFraction(NodeField* value);
    void SetControlPoint(NodeField* value);
    void Evaluate();

    SF<Vec2<float>> set_fraction;
    SFNodeDataType<12> controlPoint{this};
    MFDouble weight;
    SF<Vec3<float>> position_changed;
    SF<Vec3<float>> normal_changed;
    // With both dimensions at 0 the control net is empty until values arrive; the orders start at
    // 3.
    SF<int> uDimension{0};
    MFDouble uKnot;
    SF<int> uOrder{3};
    SF<int> vDimension{0};
    MFDouble vKnot;
    SF<int> vOrder{3};

private:
    Vec3<float> SurfacePoint(const std::vector<Vec3<float>>& points, const std::vector<double>& nu,
                             const std::vector<double>& nv) const;

    NurbsKnots m_uKnots;
    NurbsKnots m_vKnots;
    InputProblemLog m_problems;
    // SurfacePoint is const and cannot alter these vectors, so filling them is left to non-const
    // methods.
    std::vector<double> m_basis[4];
};

} // namespace core
