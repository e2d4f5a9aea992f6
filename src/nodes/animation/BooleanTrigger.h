/*
 * Declares a node whose one input, a time, is answered by a boolean event; the field table
 * connects the two through SetTriggerTime.
 */
#pragma once

#include "core/abstract/TriggerBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/AnimationNode.h"

namespace core {

class NodeField;
class RootContext;

// Turns any time event into triggerTrue TRUE.
class BooleanTrigger : public AnimationNode<BooleanTrigger, TriggerBase> {
public:
    explicit BooleanTrigger(RootContext* rootContext);
    ~BooleanTrigger() override;

    static void BuildFieldTable(FieldTable<BooleanTrigger>& table);

    void SetTriggerTime(NodeField* value);

    // Holds the last time stored by SetTriggerTime.
    SF<double> set_triggerTime;
    SF<bool> triggerTrue;
};

} // namespace core
