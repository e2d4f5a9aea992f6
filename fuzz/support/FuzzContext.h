#pragma once

#include "core/scene/RootContext.h"
#include "services/Registry.h"

namespace fuzzsupport {

// A scene context standing alone, in which a target makes the nodes it feeds.
class FuzzContext : public core::RootContext {
public:
    explicit FuzzContext(core::Registry* registry) : RootContext(registry, nullptr) {}
    core::RootContext* GetTopContext() override { return this; }
    core::NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, core::NodeField*) override {}
    core::NodeData* GetNodeData() const override { return nullptr; }
    core::NodeBase* Clone(core::NodeField*, core::Namespace*) override { return nullptr; }
    void Accept(core::NodeVisitorBase&) override {}
    void ConstAccept(core::ReadVisitorBase&) const override {}
};

} // namespace fuzzsupport
