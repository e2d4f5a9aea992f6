#include "media/MediaModules.h"

#include "media/OpenALAudioEngine.h"
#include "media/video/FFmpegMovieDecoder.h"
#include "services/Registry.h"

namespace core {

void RegisterMediaModules(Registry& registry) {
    registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FFmpegMovieDecoder(); });
    RegisterAudioEngine(registry);
}

} // namespace core
