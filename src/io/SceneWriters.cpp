#include "io/SceneWriters.h"

#include "core/module/ModuleBase.h"
#include "io/vrml/VRMLExporter.h"
#include "io/x3d/X3DExporter.h"
#include "services/Registry.h"

namespace core {

void RegisterSceneWriters(Registry& registry) {
    // The VRML writer first: an empty name with no hint is asked of the writers in this order.
    registry.RegisterModule(kModuleModelExporter,
                            [](Registry* r) -> ModuleBase* { return new VRMLExporter(r); });
    registry.RegisterModule(kModuleModelExporter, &X3DExporter::Create);
}

} // namespace core
