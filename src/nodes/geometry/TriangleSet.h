#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/NonIndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class RootContext;

// Independent triangles from consecutive triples of the coordinate node's points.
class TriangleSet : public NonIndexedSetNode<TriangleSet> {
public:
    explicit TriangleSet(RootContext* rootContext);
    ~TriangleSet() override;

    static void BuildFieldTable(FieldTable<TriangleSet>& table);

    std::optional<std::string> Validate() override;
};

} // namespace core
