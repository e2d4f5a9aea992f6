#pragma once

#include "core/abstract/GroupInterface.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"

#include <cstdint>

namespace core::appearance_test {

// A grouping node as far as its children see it: a children field and a group interface.
class TestGroup : public NodeBase {
public:
    explicit TestGroup(RootContext* context) : NodeBase(context) {}
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    GroupInterface* GetGroupInterface() override { return &group; }
    const GroupInterface* GetGroupInterface() const override { return &group; }
    uint32_t Scoped() const { return group.GetScopedNodeCount(); }

    MFNodeDataType<47> children{this};
    GroupInterface group;
};

} // namespace core::appearance_test
