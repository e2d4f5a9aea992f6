#pragma once

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PlanarListNode.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Independent triangles from consecutive triples of points in the plane z = 0.
class TriangleSet2D : public PlanarListNode<TriangleSet2D> {
public:
    explicit TriangleSet2D(RootContext* rootContext);
    ~TriangleSet2D() override;

    static void BuildFieldTable(FieldTable<TriangleSet2D>& table);

    const std::vector<Vec2<float>>& GetPoints() const { return vertices.GetValue(); }

    void SetVertices(NodeField* value);
    void SetSolid(NodeField* value);
    void SetColor(NodeField* value);
    void SetTexCoord(NodeField* value);
    void SetAttrib(NodeField* value);

    MF<Vec2<float>> vertices;
    SFNodeDataType<10> color{this};
    SFNodeDataType<39> texCoord{this};
    SF<bool> solid{false};
    MFNodeDataType<44> attrib{this};
};

} // namespace core
