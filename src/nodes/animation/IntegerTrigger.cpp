/*
 * Turns the arrival of a boolean into an integer event: the boolean is stored first, then the
 * current key is sent as the trigger value. Storing a new key sends no trigger value.
 */
#include "nodes/animation/IntegerTrigger.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

IntegerTrigger::IntegerTrigger(RootContext* rootContext) : AnimationNode(rootContext) {
    SetNodeType(NodeTypeIntegerTrigger);
}

IntegerTrigger::~IntegerTrigger() {
    DeleteOutputRoutes();
}

void IntegerTrigger::BuildFieldTable(FieldTable<IntegerTrigger>& table) {
    using T = IntegerTrigger;
    table.SetName("IntegerTrigger");
    table.AddEntry(FieldCode::SFBool, "set_boolean", AccessCode::InputOnly, &T::set_boolean,
                   [](T& node, NodeField* value) { node.SetBoolean(value); });
    table.AddEntry(FieldCode::SFInt32, "integerKey", AccessCode::InputOutput, &T::integerKey,
                   [](T& node, NodeField* value) { StoreDelivered(node.integerKey, value); });
    table.AddEntry(FieldCode::SFInt32, "triggerValue", AccessCode::OutputOnly, &T::triggerValue);
    table.AddMetadataEntry();
}

void IntegerTrigger::SetBoolean(NodeField* value) {
    // The boolean's value is not tested: with integerKey still at -1, FALSE sends -1 just as TRUE
    // does.
    if (StoreDelivered(set_boolean, value))
        triggerValue.SetValueAndNotify(integerKey.GetValue());
}

} // namespace core
