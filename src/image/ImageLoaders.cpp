#include "image/ImageLoaders.h"

#include "image/BMPLoader.h"
#include "image/DDSLoader.h"
#include "image/GIFLoader.h"
#include "image/JPEGLoader.h"
#include "image/PNGLoader.h"
#include "image/TGALoader.h"
#include "image/j2k/J2KLoader.h"
#include "services/Registry.h"

namespace core {

void RegisterImageLoaders(Registry& registry) {
    registry.RegisterModule(kModuleImageLoader, [](Registry* r) -> ModuleBase* { return new PNGLoader(r); });
    registry.RegisterModule(kModuleImageLoader, [](Registry* r) -> ModuleBase* { return new JPEGLoader(r); });
    registry.RegisterModule(kModuleImageLoader, [](Registry* r) -> ModuleBase* { return new DDSLoader(r); });
    registry.RegisterModule(kModuleImageLoader, [](Registry* r) -> ModuleBase* { return new TGALoader(r); });
    registry.RegisterModule(kModuleImageLoader, [](Registry* r) -> ModuleBase* { return new J2KLoader(r); });
    registry.RegisterModule(kModuleImageLoader, [](Registry*) -> ModuleBase* { return new BMPLoader(); });
    registry.RegisterModule(kModuleImageLoader, [](Registry* r) -> ModuleBase* { return new GIFLoader(r); });
}

} // namespace core
