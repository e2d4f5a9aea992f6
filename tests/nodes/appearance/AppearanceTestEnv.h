#pragma once

#include "core/fields/NodeField.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTable.h"
#include "core/routes/Route.h"
#include "core/scene/RootNode.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core::appearance_test {

// A browser context with every built-in node class registered and one scene root that the
// nodes under test are made in, as after start-up and a load.
struct AppearanceTestEnv {
    AppearanceTestEnv() {
        registry.SetNodeTable(&table);
        root = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer =
            std::make_unique<NodeFactoryInitializer>(&registry, root.Get(), NodeFactoryList::BuiltIn());
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
    }
    ~AppearanceTestEnv() {
        root->GetChildren().Clear();
        root = nullptr;
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }

    // A node made by its X3D name through the table, as the scene readers make them.
    template <class T = NodeBase> SPtr<T> Make(std::string_view name) {
        for (size_t i = 1; i < table.GetSize(); ++i) {
            const int number = static_cast<int>(i);
            const NodeData* data = table.GetFactory(number) ? table.GetNodeData(number) : nullptr;
            if (data && data->GetName() == name)
                return SPtr<T>(static_cast<T*>(table.CreateNode(number, root.Get())));
        }
        return SPtr<T>();
    }

    // Delivers a value to a field by name, as a route does.
    static void Set(NodeBase& node, std::string_view field, NodeField& value) {
        node.SetField(node.GetFieldIndex(field), &value);
    }
    static NodeField* Get(NodeBase& node, std::string_view field) {
        return node.GetField(node.GetFieldIndex(field));
    }

    std::string TakeLog() { return registry.TakeLogText(); }

    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> root;
    std::unique_ptr<NodeFactoryInitializer> initializer;
};

// Records, in order, the names of the fields that sent events. Each watched field owns its probe.
class EventLog {
public:
    void Watch(NodeField& field, std::string name) { new Probe(field, std::move(name), m_events); }
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    class Probe : public Route {
    public:
        Probe(NodeField& field, std::string name, std::vector<std::string>& events)
            : m_name(std::move(name)), m_events(events) {
            m_sourceField = &field;
            field.AddRoute(this);
        }
        void Queue() override { m_events.push_back(m_name); }

    private:
        std::string m_name;
        std::vector<std::string>& m_events;
    };

    std::vector<std::string> m_events;
};

} // namespace core::appearance_test
