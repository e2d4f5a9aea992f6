// An image file comes from anywhere: it must decode within the bounds or be refused, never fault, and a
// success must hand over every byte its size promises.
#include "image/BMPLoader.h"
#include "support/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& place = fuzzsupport::ImageFuzzPlace::Shared();
    const std::string path = place.Write(data, size, "in.bmp");
    core::BMPLoader loader;
    fuzzsupport::FuzzImageLoader(loader, path, false);
    place.registry.TakeLogText();
    return 0;
}
