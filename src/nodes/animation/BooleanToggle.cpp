/*
 * Keeps a boolean that incoming TRUE events invert. The state lives in the toggle field itself, so
 * a value written to toggle from outside becomes the starting point of the next flip.
 */
#include "nodes/animation/BooleanToggle.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

BooleanToggle::BooleanToggle(RootContext* rootContext) : AnimationNode(rootContext) {
    SetNodeType(NodeTypeBooleanToggle);
}

BooleanToggle::~BooleanToggle() {
    DeleteOutputRoutes();
}

void BooleanToggle::BuildFieldTable(FieldTable<BooleanToggle>& table) {
    using T = BooleanToggle;
    table.SetName("BooleanToggle");
    table.AddEntry(FieldCode::SFBool, "set_boolean", AccessCode::InputOnly, &T::set_boolean,
                   [](T& node, NodeField* value) { node.SetBoolean(value); });
    table.AddEntry(FieldCode::SFBool, "toggle", AccessCode::InputOutput, &T::toggle,
                   [](T& node, NodeField* value) { StoreDelivered(node.toggle, value); });
    table.AddMetadataEntry();
}

// FALSE is stored but changes nothing: from toggle FALSE, the inputs TRUE, FALSE, TRUE give TRUE,
// no event, FALSE.
void BooleanToggle::SetBoolean(NodeField* value) {
    if (StoreDelivered(set_boolean, value) && set_boolean.GetValue())
        toggle.SetValueAndNotify(!toggle.GetValue());
}

} // namespace core
