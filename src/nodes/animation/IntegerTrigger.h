#pragma once

#include "core/abstract/TriggerBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/AnimationNode.h"

namespace core {

class NodeField;
class RootContext;

// Sends its stored integer on every boolean it receives, TRUE or FALSE.
class IntegerTrigger : public AnimationNode<IntegerTrigger, TriggerBase> {
public:
    explicit IntegerTrigger(RootContext* rootContext);
    ~IntegerTrigger() override;

    static void BuildFieldTable(FieldTable<IntegerTrigger>& table);

    void SetBoolean(NodeField* value);

    SF<bool> set_boolean;
    SF<int> integerKey{-1};
    SF<int> triggerValue;
};

} // namespace core
