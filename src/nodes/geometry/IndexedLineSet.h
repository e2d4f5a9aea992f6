#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/IndexedLineSetNode.h"
#include "render/caches/LineRenderFlags.h"

namespace core {

class RootContext;

// Unlit polylines through the points that coordIndex names, drawn as line strips.
class IndexedLineSet : public IndexedLineSetNode<IndexedLineSet, IndexedLineRenderFlags> {
public:
    explicit IndexedLineSet(RootContext* rootContext);
    ~IndexedLineSet() override;

    static void BuildFieldTable(FieldTable<IndexedLineSet>& table);
};

} // namespace core
