#pragma once

#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class BrowserContext;
class CompositeTextureRenderCache;

// The redraw and read-back modes of the composite textures and what the renderer does with them.
class CompositeTextureModes {
public:
    enum Mode : int32_t { None = 0, NextFrameOnly = 1, Always = 2 };

    // The mode the whole text names, case-sensitively; other text keeps the mode and is reported as
    // content; both composite textures report it under the one name "CompositeTexture3D".
    static void Parse(const std::string& text, int32_t& mode, BrowserContext* browser);
    // Whether the frame draws the texture (or reads it back): a next-frame-only request is used up,
    // and its field then reads "NONE" and is sent.
    static bool Take(int32_t& mode, SF<std::string>& field);
    // The image from width x height byte triples (red, green, blue); false and no change when the
    // sizes and the byte count disagree.
    static bool StoreImage(SF<PixelImage>& field, int32_t width, int32_t height,
                           const std::vector<uint8_t>& rgb);
    // The after-drawing step: when read-back is due, the cache's image goes into the field.
    static void FinishDraw(int32_t& imageDataMode, SF<std::string>& updateImageData,
                           CompositeTextureRenderCache* cache, SF<PixelImage>& imageData);
    // The render target's side: a value of 0 or less gives 64.
    static int32_t TargetSide(int32_t requested);
};

} // namespace core
