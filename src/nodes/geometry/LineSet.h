#pragma once

#include "core/fields/MF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PointLineSetNode.h"

#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// Unlit polylines cut from the coordinate node's points in order, `vertexCount` points each.
class LineSet : public PointLineSetNode<LineSet> {
public:
    explicit LineSet(RootContext* rootContext);
    ~LineSet() override;

    static void BuildFieldTable(FieldTable<LineSet>& table);

    // Every point of the coordinate node, used or not.
    bool UpdateBounds(bool callerChanged = false) override;
    std::optional<std::string> Validate() override;

    void SetVertexCount(NodeField* value);

    MF<int> vertexCount;
};

} // namespace core
