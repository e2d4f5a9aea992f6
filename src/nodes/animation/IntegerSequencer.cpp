/*
 * Registers the integer sequencer's fields, a list of integers as key values and one integer as
 * output, and deletes its output routes on destruction.
 */
#include "nodes/animation/IntegerSequencer.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

IntegerSequencer::IntegerSequencer(RootContext* rootContext) : SequencerNode(rootContext) {
    SetNodeType(NodeTypeIntegerSequencer);
}

IntegerSequencer::~IntegerSequencer() {
    DeleteOutputRoutes();
}

void IntegerSequencer::BuildFieldTable(FieldTable<IntegerSequencer>& table) {
    AddSequencerEntries(table, "IntegerSequencer", FieldCode::MFInt32, FieldCode::SFInt32);
}

} // namespace core
