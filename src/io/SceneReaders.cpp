#include "io/SceneReaders.h"

#include "core/module/ModuleBase.h"
#include "io/vrml/VRMLParser.h"
#include "io/x3d/X3DParser.h"
#include "services/Registry.h"

namespace core {

void RegisterSceneReaders(Registry& registry) {
    registry.RegisterModule(kModuleModelLoader, [](Registry* r) -> ModuleBase* { return new VRMLParser(r); });
    registry.RegisterModule(kModuleModelLoader, &X3DParser::Create);
}

} // namespace core
