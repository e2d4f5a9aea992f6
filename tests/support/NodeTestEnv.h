#pragma once

#include "core/fields/NodeField.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace testsupport {

// A scene context standing alone, for nodes tested outside any world.
class FreeStandingContext : public core::RootContext {
public:
    explicit FreeStandingContext(core::Registry* registry) : RootContext(registry, nullptr) {}
    core::RootContext* GetTopContext() override { return this; }
    core::NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, core::NodeField*) override {}
    core::NodeData* GetNodeData() const override { return nullptr; }
    core::NodeBase* Clone(core::NodeField*, core::Namespace*) override { return nullptr; }
    void Accept(core::NodeVisitorBase&) override {}
    void ConstAccept(core::ReadVisitorBase&) const override {}
};

// A plain node of any type number, for what node fields accept or refuse.
class StandInNode : public core::NodeBase {
public:
    StandInNode(core::RootContext* context, uint16_t type) : NodeBase(context) { SetNodeType(type); }
    core::NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, core::NodeField*) override {}
    core::NodeData* GetNodeData() const override { return nullptr; }
    core::NodeBase* Clone(core::NodeField*, core::Namespace*) override { return nullptr; }
    void Accept(core::NodeVisitorBase&) override {}
    void ConstAccept(core::ReadVisitorBase&) const override {}
};

// A browser context as after start-up: a registry whose node table holds the given node classes and
// whose scene loading asks whichever readers a test registers and which gives scenes the runtime's
// avatars, and the scene the nodes under test are made in, either a world root or a free-standing context.
class NodeTestEnv {
public:
    enum class Scene { World, FreeStanding };

    explicit NodeTestEnv(const core::NodeFactoryList& classes, Scene scene = Scene::World,
                         bool vrml97Navigation = false) {
        core::Avatar::RegisterFactory(registry);
        registry.SetNodeTable(&table);
        core::RegisterSceneLoader(registry);
        if (scene == Scene::World) {
            world = core::SPtr<core::RootNode>(new core::RootNode(&registry, nullptr));
            world->SetNavigationDefault(vrml97Navigation);
            m_home = world.Get();
        } else {
            freeStanding = std::make_unique<FreeStandingContext>(&registry);
            m_home = freeStanding.get();
        }
        initializer = std::make_unique<core::NodeFactoryInitializer>(&registry, m_home, classes);
    }
    ~NodeTestEnv() {
        if (world) {
            world->GetChildren().Clear();
            world = nullptr;
        }
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }
    NodeTestEnv(const NodeTestEnv&) = delete;
    NodeTestEnv& operator=(const NodeTestEnv&) = delete;

    void EnableContentMessages() {
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
    }

    // A node made by its X3D name through the table, as the scene readers make them.
    template <class T = core::NodeBase>
    core::SPtr<T> Make(std::string_view name, core::RootContext* context = nullptr) {
        for (size_t i = 1; i < table.GetSize(); ++i) {
            const int number = static_cast<int>(i);
            const core::NodeData* data = table.GetFactory(number) ? table.GetNodeData(number) : nullptr;
            if (data && data->GetName() == name)
                return core::SPtr<T>(static_cast<T*>(table.CreateNode(number, context ? context : m_home)));
        }
        return core::SPtr<T>();
    }

    // Delivers a value to a field by name, as a route does.
    static void Set(core::NodeBase& node, std::string_view field, core::NodeField& value) {
        node.SetField(node.GetFieldIndex(field), &value);
    }
    static core::NodeField* Get(core::NodeBase& node, std::string_view field) {
        return node.GetField(node.GetFieldIndex(field));
    }

    std::string TakeLog() { return registry.TakeLogText(); }

    core::Registry registry;
    core::NodeTable table{&registry};
    core::SPtr<core::RootNode> world;
    std::unique_ptr<FreeStandingContext> freeStanding;
    std::unique_ptr<core::NodeFactoryInitializer> initializer;

private:
    core::RootContext* m_home = nullptr;
};

// A node class list built by one of the Add...NodeClasses functions.
inline core::NodeFactoryList NodeClasses(void (*add)(core::NodeFactoryList&)) {
    core::NodeFactoryList list;
    add(list);
    return list;
}

} // namespace testsupport
