#include "physics/ode/PhysicsEngineLibrary.h"

#include <memory>
#include <mutex>

#include "services/Registry.h"
#include "services/util/DynamicLibrary.h"

namespace core {

namespace {

// One registration's view of the library: opened on the first engine asked for and never closed, since the
// engines it makes live in its code (a second open of the same file returns the same copy).
struct PhysicsEngineLibrary {
    std::string path;
    std::once_flag opened;
    CreatePhysicsEngineFunction create = nullptr;
    std::string error;
    std::once_flag reported;

    void Open() {
        void* handle = LoadDynamicLibrary(path);
        if (!handle) {
            error = "Physics is not available: " + path + " could not be loaded (" + GetDynamicLibraryError() + ")";
            return;
        }
        create = reinterpret_cast<CreatePhysicsEngineFunction>(GetLibrarySymbol(handle, kPhysicsEngineEntry));
        if (!create)
            error = "Physics is not available: " + path + " has no " + kPhysicsEngineEntry;
    }

    ModuleBase* Create(Registry* registry) {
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

} // namespace

void RegisterPhysicsEngine(Registry& registry, const std::string& libraryPath) {
    auto library = std::make_shared<PhysicsEngineLibrary>();
    library->path = libraryPath.empty() ? EngineLibraryFolder() + "/" + kPhysicsEngineLibrary : libraryPath;
    registry.RegisterModule(kModulePhysicsEngine, [library](Registry* r) { return library->Create(r); });
}

} // namespace core
