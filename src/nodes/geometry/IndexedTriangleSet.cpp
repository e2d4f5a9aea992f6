/*
 * Gives the triangle node its type number and field table, and validates its indices in groups of
 * three.
 */
#include "nodes/geometry/IndexedTriangleSet.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

IndexedTriangleSet::IndexedTriangleSet(RootContext* rootContext) : IndexedSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedTriangleSet);
}

IndexedTriangleSet::~IndexedTriangleSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedTriangleSet::BuildFieldTable(FieldTable<IndexedTriangleSet>& table) {
    BuildIndexedSetTable(table, "IndexedTriangleSet");
}

std::optional<std::string> IndexedTriangleSet::Validate() {
    // Faces are rounded down: 7 indices count as 2 triangles, yet the leftover index is still
    // range-checked.
    return ValidateFixedFaces(
        3, 1, "triangles",
        "The index field includes indexes larger than the size of the available Cooordinate values");
}

} // namespace core
