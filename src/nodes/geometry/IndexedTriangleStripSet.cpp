/*
 * Gives the strip node its type number and field table, and validates its runs of indices by the
 * triangles they form.
 */
#include "nodes/geometry/IndexedTriangleStripSet.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/TriangleSetChecks.h"

namespace core {

IndexedTriangleStripSet::IndexedTriangleStripSet(RootContext* rootContext) : IndexedSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedTriangleStripSet);
}

IndexedTriangleStripSet::~IndexedTriangleStripSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedTriangleStripSet::BuildFieldTable(FieldTable<IndexedTriangleStripSet>& table) {
    BuildIndexedSetTable(table, "IndexedTriangleStripSet");
}

std::optional<std::string> IndexedTriangleStripSet::Validate() {
    uint64_t largest = 0;
    uint64_t triangles = 0;
    if (auto message = TriangleSetChecks::SumRuns(
            index.GetValue(), "Each trianglestrip must have at least three vertices", largest, triangles))
        return message;
    // The count is stored before the property checks, so it stands even if they return a message.
    // Those checks receive triangles, not strips, as the number of faces: one strip of four
    // vertices counts as two.
    SetFaceCount(static_cast<uint32_t>(triangles));
    return CheckIndexedFaces(largest, triangles, "triangles", kCoordIndexPastPoints);
}

} // namespace core
