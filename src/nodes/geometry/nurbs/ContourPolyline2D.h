#pragma once

#include "core/abstract/NurbsControlCurveBase.h"
#include "core/fields/MF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class NodeField;
class RootContext;

// A straight-segment trimming curve in the parameter plane of a surface.
class ContourPolyline2D : public GeometryNode<ContourPolyline2D, NurbsControlCurveBase> {
public:
    explicit ContourPolyline2D(RootContext* rootContext);
    ~ContourPolyline2D() override;

    static void BuildFieldTable(FieldTable<ContourPolyline2D>& table);

    void SetControlPoint(NodeField* value) override;
    NodeField* GetControlPoint() override { return &controlPoint; }

    MF<Vec2<float>> controlPoint;
};

} // namespace core
