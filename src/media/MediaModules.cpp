#include "media/MediaModules.h"

#include "media/OpenALAudioEngine.h"
#include "media/video/AVILoader.h"
#include "media/video/FFmpegMovieDecoder.h"
#include "services/Registry.h"

namespace core {

void RegisterMediaModules(Registry& registry) {
    // AVI files without the "noVFW" hint go to the AVI reader; everything else to the general decoder.
    registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new AVILoader(); });
    registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FFmpegMovieDecoder(); });
    RegisterAudioEngine(registry);
}

} // namespace core
