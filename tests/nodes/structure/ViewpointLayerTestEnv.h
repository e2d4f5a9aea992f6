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
#include "nodes/structure/StructureNodeClasses.h"
#include "services/Registry.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core::viewpoint_layer_test {

// A registry whose node table holds the structure node factories, and a world to put nodes in.
struct ViewpointLayerTestEnv {
    explicit ViewpointLayerTestEnv(bool vrml97 = false) {
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
        registry.SetNodeTable(&table);
        world = SPtr<RootNode>(new RootNode(&registry, nullptr));
        world->SetNavigationDefault(vrml97);
        NodeFactoryList list;
        AddStructureNodeClasses(list);
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, world.Get(), list);
    }
    ~ViewpointLayerTestEnv() {
        world->GetChildren().Clear();
        world = nullptr;
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }

    // A node made by its X3D name through the table, as the scene readers make them.
    template <class T = NodeBase> SPtr<T> Make(std::string_view name, RootContext* context = nullptr) {
        for (size_t i = 1; i < table.GetSize(); ++i) {
            const int number = static_cast<int>(i);
            const NodeData* data = table.GetFactory(number) ? table.GetNodeData(number) : nullptr;
            if (data && data->GetName() == name)
                return SPtr<T>(static_cast<T*>(table.CreateNode(number, context ? context : world.Get())));
        }
        return SPtr<T>();
    }

    // Delivers a value to a field by name, as a route does.
    static void Set(NodeBase& node, std::string_view field, NodeField& value) {
        node.SetField(node.GetFieldIndex(field), &value);
    }

    std::string TakeLog() { return registry.TakeLogText(); }

    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> world;
    std::unique_ptr<NodeFactoryInitializer> initializer;
};

// Records, in order, "<name>.<field>" for every event a watched field sends.
class EventLog {
public:
    void Watch(NodeBase& node, std::string_view field, const std::string& name) {
        NodeField* watched = node.GetField(node.GetFieldIndex(field));
        if (watched)
            new Probe(*watched, name + "." + std::string(field), m_events);
    }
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

} // namespace core::viewpoint_layer_test
