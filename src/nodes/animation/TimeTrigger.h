#pragma once

#include "core/abstract/TriggerBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/AnimationNode.h"

namespace core {

class NodeField;
class RootContext;

// Sends the time of the frame being processed on every boolean it receives, TRUE or FALSE.
class TimeTrigger : public AnimationNode<TimeTrigger, TriggerBase> {
public:
    explicit TimeTrigger(RootContext* rootContext);
    ~TimeTrigger() override;

    static void BuildFieldTable(FieldTable<TimeTrigger>& table);

    void SetBoolean(NodeField* value);

    SF<bool> set_boolean;
    SF<double> triggerTime;
};

} // namespace core
