#pragma once

#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/nurbs/NurbsCurveInterpolatorNode.h"

namespace core {

class RootContext;

// Sends the point of a NURBS curve at each fraction it receives.
class NurbsPositionInterpolator : public NurbsCurveInterpolatorNode<NurbsPositionInterpolator, Vec3<float>> {
public:
    explicit NurbsPositionInterpolator(RootContext* rootContext);
    ~NurbsPositionInterpolator() override;

    static void BuildFieldTable(FieldTable<NurbsPositionInterpolator>& table);

    void Evaluate();
};

} // namespace core
