/*
 * Gives the 3D chaser its type number and its SFVec3f field table.
 */
#include "nodes/animation/PositionChaser.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PositionChaser::PositionChaser(RootContext* rootContext) : ChaserNode(rootContext) {
    SetNodeType(NodeTypePositionChaser);
}

PositionChaser::~PositionChaser() {
    // Both calls run here, while the object is still a full PositionChaser.
    RemoveFromContext();
    DeleteOutputRoutes();
}

void PositionChaser::BuildFieldTable(FieldTable<PositionChaser>& table) {
    AddChaserEntries(table, "PositionChaser", FieldCode::SFVec3f);
}

} // namespace core
