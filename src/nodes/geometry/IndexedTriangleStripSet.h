#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/IndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class RootContext;

// Triangle strips given as runs of indices, each run ended by -1.
class IndexedTriangleStripSet : public IndexedSetNode<IndexedTriangleStripSet> {
public:
    explicit IndexedTriangleStripSet(RootContext* rootContext);
    ~IndexedTriangleStripSet() override;

    static void BuildFieldTable(FieldTable<IndexedTriangleStripSet>& table);

    std::optional<std::string> Validate() override;
};

} // namespace core
