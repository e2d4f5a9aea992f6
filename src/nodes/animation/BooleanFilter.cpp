/*
 * Routes one boolean input to three outputs. The field table binds set_boolean to SetBoolean,
 * which stores the delivered value and then notifies two of the outputs, chosen by that value.
 */
#include "nodes/animation/BooleanFilter.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

BooleanFilter::BooleanFilter(RootContext* rootContext) : AnimationNode(rootContext) {
    SetNodeType(NodeTypeBooleanFilter);
}

// The routes go first, while the output fields they start from still exist; members are destroyed
// only after this body.
BooleanFilter::~BooleanFilter() {
    DeleteOutputRoutes();
}

void BooleanFilter::BuildFieldTable(FieldTable<BooleanFilter>& table) {
    using T = BooleanFilter;
    table.SetName("BooleanFilter");
    table.AddEntry(FieldCode::SFBool, "set_boolean", AccessCode::InputOnly, &T::set_boolean,
                   [](T& node, NodeField* value) { node.SetBoolean(value); });
    table.AddEntry(FieldCode::SFBool, "inputTrue", AccessCode::OutputOnly, &T::inputTrue);
    table.AddEntry(FieldCode::SFBool, "inputFalse", AccessCode::OutputOnly, &T::inputFalse);
    table.AddEntry(FieldCode::SFBool, "inputNegate", AccessCode::OutputOnly, &T::inputNegate);
    table.AddMetadataEntry();
}

void BooleanFilter::SetBoolean(NodeField* value) {
    // When nothing was stored, no output fires.
    if (!StoreDelivered(set_boolean, value))
        return;
    const bool v = set_boolean.GetValue();
    if (v)
        inputTrue.SetValueAndNotify(true);
    else
        inputFalse.SetValueAndNotify(false);
    // TRUE sends inputTrue TRUE, then inputNegate FALSE; FALSE sends inputFalse FALSE, then
    // inputNegate TRUE.
    inputNegate.SetValueAndNotify(!v);
}

} // namespace core
