/*
 * Converts time events to boolean ones: the table hands set_triggerTime to SetTriggerTime, which
 * stores the time and notifies triggerTrue.
 */
#include "nodes/animation/BooleanTrigger.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

BooleanTrigger::BooleanTrigger(RootContext* rootContext) : AnimationNode(rootContext) {
    SetNodeType(NodeTypeBooleanTrigger);
}

BooleanTrigger::~BooleanTrigger() {
    DeleteOutputRoutes();
}

void BooleanTrigger::BuildFieldTable(FieldTable<BooleanTrigger>& table) {
    using T = BooleanTrigger;
    table.SetName("BooleanTrigger");
    table.AddEntry(FieldCode::SFTime, "set_triggerTime", AccessCode::InputOnly, &T::set_triggerTime,
                   [](T& node, NodeField* value) { node.SetTriggerTime(value); });
    table.AddEntry(FieldCode::SFBool, "triggerTrue", AccessCode::OutputOnly, &T::triggerTrue);
    table.AddMetadataEntry();
}

// The time is not examined, so zero or a repeated time fires too once stored. Nothing here sets
// triggerTrue back to FALSE; receivers must react to the event, not to a change.
void BooleanTrigger::SetTriggerTime(NodeField* value) {
    if (StoreDelivered(set_triggerTime, value))
        triggerTrue.SetValueAndNotify(true);
}

} // namespace core
