#include "nodes/geometry/IndexedQuadSet.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

IndexedQuadSet::IndexedQuadSet(RootContext* rootContext) : IndexedSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedQuadSet);
}

IndexedQuadSet::~IndexedQuadSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedQuadSet::BuildFieldTable(FieldTable<IndexedQuadSet>& table) {
    BuildIndexedSetTable(table, "IndexedQuadSet");
}

// Fog depths and attribute values are checked against the indices too: the cache reads
// them by index.
std::optional<std::string> IndexedQuadSet::Validate() {
    return ValidateFixedFaces(4, 2, "quads", kCoordIndexPastPoints);
}

} // namespace core
