#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/IndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class RootContext;

// Triangle fans given as runs of indices, each run ended by -1.
class IndexedTriangleFanSet : public IndexedSetNode<IndexedTriangleFanSet> {
public:
    explicit IndexedTriangleFanSet(RootContext* rootContext);
    ~IndexedTriangleFanSet() override;

    static void BuildFieldTable(FieldTable<IndexedTriangleFanSet>& table);

    std::optional<std::string> Validate() override;
};

} // namespace core
