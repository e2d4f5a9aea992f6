// An image file comes from anywhere: it must decode within the bounds or be refused, never fault, and a
// success must hand over every byte its size promises.
#include "image/j2k/J2KLoader.h"
#include "support/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& place = fuzzsupport::ImageFuzzPlace::Shared();
    // The codec is chosen by name: a JP2 box structure goes to the JP2 reader, anything else to the codestream one.
    const bool boxes = size >= 8 && data[3] == 0x0C && data[4] == 'j' && data[5] == 'P';
    const std::string path = place.Write(data, size, boxes ? "in.jp2" : "in.j2k");
    core::J2KLoader loader(&place.registry);
    fuzzsupport::FuzzImageLoader(loader, path, false);
    place.registry.TakeLogText();
    return 0;
}
