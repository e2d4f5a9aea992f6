// A GIF comes from anywhere: FFmpeg decodes its first picture within the bounds or it is refused, never a
// fault, and a success hands over every byte its size promises.
#include "image/GIFLoader.h"
#include "support/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& place = fuzzsupport::ImageFuzzPlace::Shared();
    const std::string path = place.Write(data, size, "in.gif");
    core::GIFLoader loader(&place.registry);
    fuzzsupport::FuzzImageLoader(loader, path, false);
    place.registry.TakeLogText();
    return 0;
}
