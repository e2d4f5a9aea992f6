/*
 * Gives the fan node its type number and field table, and validates its runs of indices by
 * counting the triangles they form.
 */
#include "nodes/geometry/IndexedTriangleFanSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/TriangleSetChecks.h"

namespace core {

IndexedTriangleFanSet::IndexedTriangleFanSet(RootContext* rootContext) : IndexedSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedTriangleFanSet);
}

IndexedTriangleFanSet::~IndexedTriangleFanSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedTriangleFanSet::BuildFieldTable(FieldTable<IndexedTriangleFanSet>& table) {
    BuildIndexedSetTable(table, "IndexedTriangleFanSet");
}

std::optional<std::string> IndexedTriangleFanSet::Validate() {
    uint64_t largest = 0;
    uint64_t triangles = 0;
    if (auto message = TriangleSetChecks::SumRuns(
            index.GetValue(), "Each trianglefan must have at least three vertices", largest, triangles))
        return message;
    // Reached only when the runs are well formed, so a bad run leaves the earlier face count in
    // place. A run 0 1 2 3 4 -1 is a fan of three triangles.
    SetFaceCount(static_cast<uint32_t>(triangles));
    return CheckIndexedFaces(largest, triangles, "triangles", kCoordIndexPastPoints);
}

} // namespace core
