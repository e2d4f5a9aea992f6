#include "physics/ode/PhysicsEngineLibrary.h"

#include <memory>
#include <mutex>
#include <vector>

#include "core/module/SPtr.h"
#include "nodes/physics/CollisionCollection.h"
#include "nodes/physics/RigidBodyCollection.h"
#include "services/Registry.h"
#include "services/util/DynamicLibrary.h"
#include "services/util/LibraryFunctions.h"

namespace core {

namespace {

// One registration's view of the library: opened for the first engine and never closed, since the engines
// it makes live in its code (a second open of the same file returns the same copy).
struct PhysicsEngineLibrary {
    std::string path;
    std::once_flag opened;
    CreatePhysicsEngineFunction create = nullptr;
    std::string error;
    std::once_flag reported;

    void Open() {
        LibraryFunctions library(path);
        library.Bind(create, kPhysicsEngineEntry);
        if (!create)
            error = "Physics is not available: " + library.GetError();
    }

    // The library's engine, or null with the reason logged once.
    PhysicsEngineBase* Create(Registry* registry) {
        std::call_once(opened, [this] { Open(); });
        if (!create) {
            std::call_once(reported, [&] {
                if (registry)
                    registry->LogError(error);
            });
            return nullptr;
        }
        return create(registry);
    }
};

// What the factory makes: the registered collections, handed to the library's engine the first time a frame
// has one to simulate. Making the node table makes a collection of each kind that goes again at once, so
// opening the library for the first registration would load ODE into every start.
class PhysicsEngineOnFirstFrame final : public PhysicsEngineBase {
public:
    PhysicsEngineOnFirstFrame(Registry* registry, std::shared_ptr<PhysicsEngineLibrary> library)
        : m_registry(registry), m_library(std::move(library)) {}

    bool CreateContacts() override {
        PhysicsEngineBase* engine = Simulation();
        return engine ? engine->CreateContacts() : false;
    }
    bool Step() override {
        PhysicsEngineBase* engine = Simulation();
        return engine ? engine->Step() : false;
    }
    bool AddBodyCollection(NodeBase* node) override {
        return dynamic_cast<RigidBodyCollection*>(node) &&
               Add(m_bodyCollections, node, &PhysicsEngineBase::AddBodyCollection);
    }
    bool RemoveBodyCollection(NodeBase* node) override {
        return Remove(m_bodyCollections, node, &PhysicsEngineBase::RemoveBodyCollection);
    }
    bool AddCollisionCollection(NodeBase* node) override {
        return dynamic_cast<CollisionCollection*>(node) &&
               Add(m_collisionCollections, node, &PhysicsEngineBase::AddCollisionCollection);
    }
    bool RemoveCollisionCollection(NodeBase* node) override {
        return Remove(m_collisionCollections, node, &PhysicsEngineBase::RemoveCollisionCollection);
    }
    bool IsEmpty() override { return m_bodyCollections.empty() && m_collisionCollections.empty(); }

private:
    using Forward = bool (PhysicsEngineBase::*)(NodeBase*);

    bool Add(std::vector<NodeBase*>& list, NodeBase* node, Forward forward) {
        list.push_back(node);
        return !m_engine || (m_engine.Get()->*forward)(node);
    }
    bool Remove(std::vector<NodeBase*>& list, NodeBase* node, Forward forward) {
        std::erase(list, node);
        return !m_engine || (m_engine.Get()->*forward)(node);
    }

    // The library's engine with every collection registered so far; null while there is nothing to simulate
    // or when the library cannot be opened (the world then runs without physics).
    PhysicsEngineBase* Simulation() {
        if (!m_engine && !m_failed && !IsEmpty()) {
            m_engine = m_library->Create(m_registry);
            m_failed = !m_engine;
            if (m_engine) {
                for (NodeBase* node : m_bodyCollections)
                    m_engine->AddBodyCollection(node);
                for (NodeBase* node : m_collisionCollections)
                    m_engine->AddCollisionCollection(node);
            }
        }
        return m_engine.Get();
    }

    Registry* m_registry;
    std::shared_ptr<PhysicsEngineLibrary> m_library;
    SPtr<PhysicsEngineBase> m_engine;
    bool m_failed = false;
    std::vector<NodeBase*> m_bodyCollections;
    std::vector<NodeBase*> m_collisionCollections;
};

} // namespace

void RegisterPhysicsEngine(Registry& registry, const std::string& libraryPath) {
    auto library = std::make_shared<PhysicsEngineLibrary>();
    library->path = libraryPath.empty() ? EngineLibraryFolder() + "/" + kPhysicsEngineLibrary : libraryPath;
    registry.RegisterModule(kModulePhysicsEngine, [library](Registry* r) -> ModuleBase* {
        return new PhysicsEngineOnFirstFrame(r, library);
    });
}

} // namespace core
