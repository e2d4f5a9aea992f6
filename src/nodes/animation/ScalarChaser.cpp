/*
 * Gives the number chaser its type number and its SFFloat field table.
 */
#include "nodes/animation/ScalarChaser.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ScalarChaser::ScalarChaser(RootContext* rootContext) : ChaserNode(rootContext) {
    SetNodeType(NodeTypeScalarChaser);
}

ScalarChaser::~ScalarChaser() {
    // Both calls run here, while the object is still a full ScalarChaser.
    RemoveFromContext();
    DeleteOutputRoutes();
}

void ScalarChaser::BuildFieldTable(FieldTable<ScalarChaser>& table) {
    AddChaserEntries(table, "ScalarChaser", FieldCode::SFFloat);
}

} // namespace core
