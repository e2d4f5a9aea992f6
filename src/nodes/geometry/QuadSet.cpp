/*
 * Sets the node type and field table of the quad set and leaves the checking of its faces, in
 * groups of four points, to NonIndexedSetNode.
 */
#include "nodes/geometry/QuadSet.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

QuadSet::QuadSet(RootContext* rootContext) : NonIndexedSetNode(rootContext) {
    SetNodeType(NodeTypeQuadSet);
}

QuadSet::~QuadSet() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void QuadSet::BuildFieldTable(FieldTable<QuadSet>& table) {
    BuildPlainSetTable(table, "QuadSet");
}

std::optional<std::string> QuadSet::Validate() {
    return ValidateListFaces(4, 2, "quads");
}

} // namespace core
