#include "nodes/animation/TimeTrigger.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

TimeTrigger::TimeTrigger(RootContext* rootContext) : AnimationNode(rootContext) {
    SetNodeType(NodeTypeTimeTrigger);
}

TimeTrigger::~TimeTrigger() {
    DeleteOutputRoutes();
}

void TimeTrigger::BuildFieldTable(FieldTable<TimeTrigger>& table) {
    using T = TimeTrigger;
    table.SetName("TimeTrigger");
    table.AddEntry(FieldCode::SFBool, "set_boolean", AccessCode::InputOnly, &T::set_boolean,
                   [](T& node, NodeField* value) { node.SetBoolean(value); });
    table.AddEntry(FieldCode::SFTime, "triggerTime", AccessCode::OutputOnly, &T::triggerTime);
    table.AddMetadataEntry();
}

void TimeTrigger::SetBoolean(NodeField* value) {
    if (!StoreDelivered(set_boolean, value))
        return;
    const BrowserContext* browser = GetBrowserContext();
    triggerTime.SetValueAndNotify(browser ? browser->GetEventTime() : 0);
}

} // namespace core
