#include "io/SceneWriters.h"

#include "core/module/ModuleBase.h"
#include "io/vrml/VRMLExporter.h"
#include "services/Registry.h"

namespace core {

void RegisterSceneWriters(Registry& registry) {
    registry.RegisterModule(kModuleModelExporter,
                            [](Registry* r) -> ModuleBase* { return new VRMLExporter(r); });
}

} // namespace core
