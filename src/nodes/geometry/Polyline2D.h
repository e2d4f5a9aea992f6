#pragma once

#include "core/fields/MF.h"
#include "core/math/Vec2.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PlanarListNode.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Connected line segments in the plane z = 0: one polyline, or consecutive polylines of
// the lengths `vertexCount` lists.
class Polyline2D : public PlanarListNode<Polyline2D> {
public:
    explicit Polyline2D(RootContext* rootContext);
    ~Polyline2D() override;

    static void BuildFieldTable(FieldTable<Polyline2D>& table);

    const std::vector<Vec2<float>>& GetPoints() const { return lineSegments.GetValue(); }

    void SetLineSegments(NodeField* value);
    void SetColor(NodeField* value);
    void SetAttrib(NodeField* value);
    void SetVertexCount(NodeField* value);

    MFNodeDataType<44> attrib{this};
    SFNodeDataType<10> color{this};
    MF<Vec2<float>> lineSegments;
    MF<int> vertexCount;
};

} // namespace core
