#pragma once

#include <array>

#include "render/caches/HatchPatterns.h"
#include "render/opengl/RenderBackend.h"

namespace core {

// The hatch textures of one render backend (so of one context), made on first use: luminance 255 with
// the pattern as alpha, to blend the hatch colour over a filled material. Handed back when it goes.
class HatchTextures {
public:
    explicit HatchTextures(RenderBackend& backend) : backend_(backend) {}
    HatchTextures(const HatchTextures&) = delete;
    HatchTextures& operator=(const HatchTextures&) = delete;
    ~HatchTextures();

    // The style's texture, 0 outside 1..19 or when the backend refuses it.
    RenderBackend::Handle Texture(int style);

private:
    RenderBackend& backend_;
    std::array<RenderBackend::Handle, HatchPatterns::kStyleCount> textures_{};
};

} // namespace core
