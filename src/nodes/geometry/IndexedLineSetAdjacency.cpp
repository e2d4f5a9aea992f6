/*
 * Sets the type number and table name of the adjacency variant; fields and validation are the
 * shared ones, so neighbour vertices are checked like any other coordIndex entry.
 */
#include "nodes/geometry/IndexedLineSetAdjacency.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

IndexedLineSetAdjacency::IndexedLineSetAdjacency(RootContext* rootContext) : IndexedLineSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedLineSetAdjacency);
}

IndexedLineSetAdjacency::~IndexedLineSetAdjacency() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedLineSetAdjacency::BuildFieldTable(FieldTable<IndexedLineSetAdjacency>& table) {
    BuildIndexedLineTable(table, "IndexedLineSetAdjacency");
}

} // namespace core
