/*
 * Supplies the type number, name and field codes of the boolean sequencer, while the stepping
 * itself comes from SequencerNode.
 */
#include "nodes/animation/BooleanSequencer.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

BooleanSequencer::BooleanSequencer(RootContext* rootContext) : SequencerNode(rootContext) {
    SetNodeType(NodeTypeBooleanSequencer);
}

BooleanSequencer::~BooleanSequencer() {
    DeleteOutputRoutes();
}

void BooleanSequencer::BuildFieldTable(FieldTable<BooleanSequencer>& table) {
    // The list of values is an MFBool, the value sent an SFBool.
    AddSequencerEntries(table, "BooleanSequencer", FieldCode::MFBool, FieldCode::SFBool);
}

} // namespace core
