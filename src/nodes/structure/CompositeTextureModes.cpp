/*
 * Turns the mode texts of the composite textures into numbers, decides per frame whether a draw or
 * read-back is due, and packs the bytes read back into an image field.
 */
#include "nodes/structure/CompositeTextureModes.h"

#include "core/module/BrowserContext.h"
#include "render/caches/CompositeTextureRenderCache.h"

#include <array>
#include <string_view>

namespace core {

void CompositeTextureModes::Parse(const std::string& text, int32_t& mode, BrowserContext* browser) {
    // The index in this list becomes the Mode value, so the order must match the enum:
    // "NEXT_FRAME_ONLY" sits at 1.
    static constexpr std::array<std::string_view, 3> kModes = {"NONE", "NEXT_FRAME_ONLY", "ALWAYS"};
    for (size_t i = 0; i < kModes.size(); ++i) {
        if (text == kModes[i]) {
            mode = static_cast<int32_t>(i);
            return;
        }
    }
    if (browser)
        browser->LogContent("CompositeTexture3D: Unknown update type: " + text);
}

bool CompositeTextureModes::Take(int32_t& mode, SF<std::string>& field) {
    if (mode == None)
        return false;
    if (mode == NextFrameOnly) {
        mode = None;
        field.SetValueAndNotify("NONE");
    }
    return true;
}

bool CompositeTextureModes::StoreImage(SF<PixelImage>& field, int32_t width, int32_t height,
                                       const std::vector<uint8_t>& rgb) {
    // The product is taken in 64 bits so that large sides do not overflow. For 2 x 2, 12 bytes
    // pass; 13 also divide down to 4 pixels, which is why the remainder is tested too.
    if (width < 0 || height < 0 ||
        rgb.size() / 3 != static_cast<uint64_t>(width) * static_cast<uint64_t>(height) || rgb.size() % 3 != 0)
        return false;
    PixelImage image;
    image.SetWidth(width);
    image.SetHeight(height);
    image.SetComponents(3);
    image.Resize(rgb.size() / 3);
    // One pixel is packed as 0xRRGGBB: bytes 255, 128, 0 give 0xFF8000.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        image.SetPixel(i / 3, (int32_t{rgb[i]} << 16) | (int32_t{rgb[i + 1]} << 8) | int32_t{rgb[i + 2]});
    field.SetValueAndNotify(image);
    return true;
}

void CompositeTextureModes::FinishDraw(int32_t& imageDataMode, SF<std::string>& updateImageData,
                                       CompositeTextureRenderCache* cache, SF<PixelImage>& imageData) {
    // Take comes first, so a next-frame request is used up even when there is no cache to read.
    if (!Take(imageDataMode, updateImageData) || !cache)
        return;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
    if (cache->ReadBackRgb(width, height, rgb))
        StoreImage(imageData, width, height, rgb);
}

int32_t CompositeTextureModes::TargetSide(int32_t requested) {
    return requested > 0 ? requested : 64;
}

} // namespace core
