#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/IndexedLineSetNode.h"
#include "render/caches/LineRenderFlags.h"

namespace core {

class RootContext;

// Polylines drawn as line strips with adjacency: the first and last vertex of each only
// supply the neighbours of the segments between them, for a shader program to read.
class IndexedLineSetAdjacency : public IndexedLineSetNode<IndexedLineSetAdjacency, LineRenderFlags> {
public:
    explicit IndexedLineSetAdjacency(RootContext* rootContext);
    ~IndexedLineSetAdjacency() override;

    static void BuildFieldTable(FieldTable<IndexedLineSetAdjacency>& table);
};

} // namespace core
