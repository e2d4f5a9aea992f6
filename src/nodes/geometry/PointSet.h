#pragma once

#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PointLineSetNode.h"

#include <optional>
#include <string>

namespace core {

class RootContext;

// One unlit point per point of the coordinate node.
class PointSet : public PointLineSetNode<PointSet> {
public:
    explicit PointSet(RootContext* rootContext);
    ~PointSet() override;

    static void BuildFieldTable(FieldTable<PointSet>& table);

    // A lone point gets a tiny box so that it is not culled as empty.
    bool UpdateBounds(bool callerChanged = false) override;
    // The cache reads a colour, a fog depth and an attribute value for every point.
    std::optional<std::string> Validate() override;

    SFNodeDataType<31> pointProperties{this};
};

} // namespace core
