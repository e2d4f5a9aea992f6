// A movie file comes from anywhere: both movie decoders must open it or refuse it, and every frame asked
// of an opened one is drawn into its own frame buffer or refused, never a fault.
#include "media/video/AVILoader.h"
#include "media/video/FFmpegMovieDecoder.h"
#include "support/ImageFuzz.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& place = fuzzsupport::ImageFuzzPlace::Shared();
    const std::string path = place.Write(data, size, "in.avi");
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<core::VideoLoaderBase> decoder;
        if (kind == 0)
            decoder = std::make_unique<core::AVILoader>();
        else
            decoder = std::make_unique<core::FFmpegMovieDecoder>();
        if (!decoder->Open(&place.registry, path))
            continue;
        if (decoder->GetWidth() <= 0 || decoder->GetHeight() <= 0)
            fuzzsupport::ImageFuzzFail("an opened movie has no size");
        for (const float fraction : {0.0f, 0.6f, 0.2f, 1.0f, 0.99f}) {
            float out = 0;
            if (decoder->UpdateFrame(true, false, fraction, true, out) && !decoder->GetFrameData())
                fuzzsupport::ImageFuzzFail("a drawn frame has no pixels");
        }
    }
    place.registry.TakeLogText();
    return 0;
}
