#include "media/MediaModules.h"

#include "media/OpenALAudioEngine.h"
#include "media/video/AVILoader.h"
#include "media/video/FFmpegPushingDecoder.h"
#include "services/Registry.h"

namespace core {

void RegisterMediaModules(Registry& registry) {
    // AVI files without the "noVFW" hint go to the AVI reader; every other movie, stream or capture path to
    // the decoder that plays on a thread of its own.
    registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new AVILoader(); });
    registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FFmpegPushingDecoder(); });
    RegisterAudioEngine(registry);
}

} // namespace core
