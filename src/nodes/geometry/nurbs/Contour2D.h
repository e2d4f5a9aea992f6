#pragma once

#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

#include <cstdint>

namespace core {

class NodeField;
class RootContext;

// One closed trimming loop made of the curves in `children`. It passes the changes of
// its curves up to the surface it trims.
class Contour2D : public GeometryNode<Contour2D, NodeBase> {
public:
    explicit Contour2D(RootContext* rootContext);
    ~Contour2D() override;

    static void BuildFieldTable(FieldTable<Contour2D>& table);

    void OnChildChanged(uint16_t kind, uint16_t detail) override;

    void SetAddChildren(NodeField* value);
    void SetRemoveChildren(NodeField* value);
    void SetChildren(NodeField* value);

    MFNodeDataType<14> addChildren{this};
    MFNodeDataType<14> removeChildren{this};
    MFNodeDataType<14> children{this};
};

} // namespace core
