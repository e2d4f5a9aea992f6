#pragma once

#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootContext.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/structure/StructureNodeClasses.h"
#include "services/Registry.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace core::structure_test {

// A free-standing scene context for the nodes under test.
class StructureTestContext : public RootContext {
public:
    explicit StructureTestContext(Registry* registry) : RootContext(registry, nullptr) {}
    RootContext* GetTopContext() override { return this; }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
};

// A plain node of any type number, for what the structure fields accept or refuse.
class StandInNode : public NodeBase {
public:
    StandInNode(RootContext* context, uint16_t type) : NodeBase(context) { SetNodeType(type); }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
};

// A registry whose node table holds the structure node factories, as after start-up.
struct StructureTestEnv {
    StructureTestEnv() {
        registry.SetNodeTable(&table);
        NodeFactoryList list;
        AddStructureNodeClasses(list);
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, &context, list);
    }
    ~StructureTestEnv() {
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }

    // A node made by its X3D name through the table, as the scene readers make them.
    template <class T = NodeBase> SPtr<T> Make(std::string_view name) {
        for (size_t i = 1; i < table.GetSize(); ++i) {
            const int number = static_cast<int>(i);
            const NodeData* data = table.GetFactory(number) ? table.GetNodeData(number) : nullptr;
            if (data && data->GetName() == name)
                return SPtr<T>(static_cast<T*>(table.CreateNode(number, &context)));
        }
        return SPtr<T>();
    }

    // Delivers a value to a field by name, as a route does.
    static void Set(NodeBase& node, std::string_view field, NodeField& value) {
        node.SetField(node.GetFieldIndex(field), &value);
    }

    Registry registry;
    NodeTable table{&registry};
    StructureTestContext context{&registry};
    std::unique_ptr<NodeFactoryInitializer> initializer;
};

} // namespace core::structure_test
