#include "media/MediaModules.h"

#include "media/FFmpegSoundDecoder.h"
#include "media/MediaCodecLibrary.h"
#include "media/OpenALAudioEngine.h"
#include "media/video/MovieMediaTypes.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"

namespace core {

void RegisterMediaModules(Registry& registry) {
    // AVI files without the "noVFW" hint go to the AVI reader; every other movie, stream or capture path to
    // the decoder that plays on a thread of its own. Both live in the codec library, opened with the first
    // movie; their media types are known without it.
    registry.RegisterModule(
        kModuleVideoLoader,
        [](Registry* r) -> ModuleBase* {
            const MediaCodecFunctions* codecs = MediaCodecs(r);
            return codecs ? codecs->newAviReader() : nullptr;
        },
        AddAviMediaTypes);
    registry.RegisterModule(
        kModuleVideoLoader,
        [](Registry* r) -> ModuleBase* {
            const MediaCodecFunctions* codecs = MediaCodecs(r);
            return codecs ? codecs->newMovieDecoder() : nullptr;
        },
        AddPushingMovieMediaTypes);
    // The sound loader of every compressed sound format; WAV files are read by the sound caches themselves.
    registry.RegisterModule(
        kModuleSoundLoader, [](Registry* r) -> ModuleBase* { return new FFmpegSoundDecoder(r, nullptr); },
        [](std::vector<MediaType>& types) { FFmpegSoundDecoder(nullptr, nullptr).AddMediaTypes(types); });
    RegisterAudioEngine(registry);
}

} // namespace core
