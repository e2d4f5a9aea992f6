#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/IndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class RootContext;

// Independent triangles from consecutive triples of indices into the coordinate node's points.
class IndexedTriangleSet : public IndexedSetNode<IndexedTriangleSet> {
public:
    explicit IndexedTriangleSet(RootContext* rootContext);
    ~IndexedTriangleSet() override;

    static void BuildFieldTable(FieldTable<IndexedTriangleSet>& table);

    std::optional<std::string> Validate() override;
};

} // namespace core
