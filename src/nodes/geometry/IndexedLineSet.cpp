/*
 * Sets the node type number, names the shared line field table, and on destruction clears the
 * render cache before deleting the output routes.
 */
#include "nodes/geometry/IndexedLineSet.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

IndexedLineSet::IndexedLineSet(RootContext* rootContext) : IndexedLineSetNode(rootContext) {
    SetNodeType(NodeTypeIndexedLineSet);
}

IndexedLineSet::~IndexedLineSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void IndexedLineSet::BuildFieldTable(FieldTable<IndexedLineSet>& table) {
    BuildIndexedLineTable(table, "IndexedLineSet");
}

} // namespace core
