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

// Points in the plane z = 0.
class Polypoint2D : public PlanarListNode<Polypoint2D> {
public:
    explicit Polypoint2D(RootContext* rootContext);
    ~Polypoint2D() override;

    static void BuildFieldTable(FieldTable<Polypoint2D>& table);

    const std::vector<Vec2<float>>& GetPoints() const { return point.GetValue(); }

    void SetPoint(NodeField* value);
    void SetColor(NodeField* value);
    void SetAttrib(NodeField* value);

    MFNodeDataType<44> attrib{this};
    SFNodeDataType<10> color{this};
    MF<Vec2<float>> point;
};

} // namespace core
