#pragma once

#include "core/math/Rotation4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/nurbs/NurbsCurveInterpolatorNode.h"

namespace core {

class RootContext;

// Sends, at each fraction it receives, the rotation that turns the direction 0 0 -1
// into the direction of a NURBS curve there.
class NurbsOrientationInterpolator
    : public NurbsCurveInterpolatorNode<NurbsOrientationInterpolator, Rotation4<float>> {
public:
    explicit NurbsOrientationInterpolator(RootContext* rootContext);
    ~NurbsOrientationInterpolator() override;

    static void BuildFieldTable(FieldTable<NurbsOrientationInterpolator>& table);

    void Evaluate();
};

} // namespace core
