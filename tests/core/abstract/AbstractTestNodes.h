#pragma once

#include "core/node/NodeBase.h"
#include "core/scene/RootContext.h"
#include "services/Registry.h"

#include <string>
#include <utility>

namespace core::test {

// A type number above the fixed ones: every node field category accepts it.
inline constexpr uint16_t kTestNodeType = 300;

// The pure operations every node class must answer, answered with nothing.
template <class Base> class Concrete : public Base {
public:
    template <class... Args> explicit Concrete(Args&&... args) : Base(std::forward<Args>(args)...) {
        this->SetNodeType(kTestNodeType);
    }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
};

// A scene context for nodes made in tests, with a browser context whose content messages are on.
class TestContext : public Concrete<RootContext> {
public:
    TestContext() : Concrete<RootContext>(&registry, nullptr) {
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
    }
    RootContext* GetTopContext() override { return this; }

    std::string TakeLog() { return registry.TakeLogText(); }

    Registry registry;
};

} // namespace core::test
