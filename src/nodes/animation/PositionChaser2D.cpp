/*
 * Gives the 2D chaser its type number and its SFVec2f field table.
 */
#include "nodes/animation/PositionChaser2D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PositionChaser2D::PositionChaser2D(RootContext* rootContext) : ChaserNode(rootContext) {
    SetNodeType(NodeTypePositionChaser2D);
}

PositionChaser2D::~PositionChaser2D() {
    // Both calls run here, while the object is still a full PositionChaser2D.
    RemoveFromContext();
    DeleteOutputRoutes();
}

void PositionChaser2D::BuildFieldTable(FieldTable<PositionChaser2D>& table) {
    AddChaserEntries(table, "PositionChaser2D", FieldCode::SFVec2f);
}

} // namespace core
