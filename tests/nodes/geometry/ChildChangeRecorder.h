#pragma once

#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace core::geometry_test {

// A parent node that records the change codes its held nodes report.
class ChildChangeRecorder : public NodeBase {
public:
    explicit ChildChangeRecorder(RootContext* context) : NodeBase(context) {}
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    void OnChildChanged(uint16_t kind, uint16_t detail) override { changes.emplace_back(kind, detail); }

    SFNodeDataType<47> held{this};
    SFNodeDataType<47> other{this};
    std::vector<std::pair<uint16_t, uint16_t>> changes;
};

} // namespace core::geometry_test
