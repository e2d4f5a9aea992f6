// An image file comes from anywhere: it must decode within the bounds or be refused, never fault, and a
// success must hand over every byte its size promises.
#include "image/TGALoader.h"
#include "support/ImageFuzz.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& place = fuzzsupport::ImageFuzzPlace::Shared();
    const std::string path = place.Write(data, size, "in.tga");
    core::TGALoader loader(&place.registry);
    fuzzsupport::FuzzImageLoader(loader, path, false);
    // A colour picture written back (bottom row first, as a read-back gives it) must read as the same picture.
    // A file cut short decodes in full, so a few bytes may name a picture of 4096 x 4096: the round trip takes
    // pictures of a screen's size at most, which reach every branch of the writer.
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, format = 0, mips = 0;
    if (loader.LoadImage(path, pixels, width, height, format, mips, 1) && format == core::kImageFormatRGB &&
        static_cast<int64_t>(width) * height <= int64_t{1} << 21) {
        std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 3);
        for (int32_t row = 0; row < height; ++row)
            std::copy(pixels + static_cast<size_t>(row) * width * 3, pixels + static_cast<size_t>(row + 1) * width * 3,
                      bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - row) * width * 3));
        const std::string out = place.folder + "/out.tga";
        if (!loader.WriteImage(out, bottomUp.data(), width, height, 0))
            fuzzsupport::ImageFuzzFail("a decoded picture cannot be written");
        uint8_t* again = nullptr;
        int32_t width2 = 0, height2 = 0, format2 = 0;
        if (!loader.LoadImage(out, again, width2, height2, format2, mips, 1) || width2 != width || height2 != height ||
            format2 != format || !std::equal(pixels, pixels + bottomUp.size(), again))
            fuzzsupport::ImageFuzzFail("a written picture does not read back the same");
        loader.FreeImage(again);
    }
    loader.FreeImage(pixels);
    place.registry.TakeLogText();
    return 0;
}
