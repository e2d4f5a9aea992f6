#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/AnimationNode.h"

namespace core {

class NodeField;
class RootContext;

// Flips its stored boolean on every TRUE it receives.
class BooleanToggle : public AnimationNode<BooleanToggle, ChildBase> {
public:
    explicit BooleanToggle(RootContext* rootContext);
    ~BooleanToggle() override;

    static void BuildFieldTable(FieldTable<BooleanToggle>& table);

    void SetBoolean(NodeField* value);

    SF<bool> set_boolean;
    SF<bool> toggle;
};

} // namespace core
