#pragma once

#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/IndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// Quads from consecutive groups of four indices into the coordinate node's points.
class IndexedQuadSet : public IndexedSetNode<IndexedQuadSet> {
public:
    explicit IndexedQuadSet(RootContext* rootContext);
    ~IndexedQuadSet() override;

    static void BuildFieldTable(FieldTable<IndexedQuadSet>& table);

    std::optional<std::string> Validate() override;
};

} // namespace core
