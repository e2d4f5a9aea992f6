#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/AnimationNode.h"

namespace core {

class NodeField;
class RootContext;

// Splits a boolean stream: TRUE goes to inputTrue, FALSE to inputFalse, and every value negated to
// inputNegate.
class BooleanFilter : public AnimationNode<BooleanFilter, ChildBase> {
public:
    explicit BooleanFilter(RootContext* rootContext);
    ~BooleanFilter() override;

    static void BuildFieldTable(FieldTable<BooleanFilter>& table);

    void SetBoolean(NodeField* value);

    SF<bool> set_boolean;
    SF<bool> inputTrue;
    SF<bool> inputFalse;
    SF<bool> inputNegate;
};

} // namespace core
