#include "nodes/geometry/IndexedPatchSet.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

IndexedPatchSet::IndexedPatchSet(RootContext* rootContext) : IndexedSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedPatchSet);
}

IndexedPatchSet::~IndexedPatchSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedPatchSet::BuildFieldTable(FieldTable<IndexedPatchSet>& table) {
    BuildIndexedSetTable(table, "IndexedPatchSet");
    table.AddEntry(FieldCode::SFInt32, "patchVertices", AccessCode::InputOutput,
                   &IndexedPatchSet::patchVertices, &IndexedPatchSet::SetPatchVertices);
}

// Fog depths and attribute values are checked against the indices too: the cache reads
// them by index.
std::optional<std::string> IndexedPatchSet::Validate() {
    return ValidateFixedFaces(4, 2, "quads", kCoordIndexPastPoints);
}

} // namespace core
