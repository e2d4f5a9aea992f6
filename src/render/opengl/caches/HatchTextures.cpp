/*
 * Makes a hatch style's texture on the first request, keeps its handle in that style's slot and
 * releases the made ones on destruction, so the backend must outlive this object.
 */
#include "render/opengl/caches/HatchTextures.h"

#include <vector>

namespace core {

HatchTextures::~HatchTextures() {
    for (RenderBackend::Handle texture : textures_)
        if (texture)
            backend_.Release(RenderBackend::Resource::Texture, texture);
}

RenderBackend::Handle HatchTextures::Texture(int style) {
    if (style < 1 || style > HatchPatterns::kStyleCount)
        return 0;
    RenderBackend::Handle& texture = textures_[style - 1];
    // A zero slot means not made or refused, so a refused style is tried again.
    if (texture)
        return texture;
    const std::vector<uint8_t> alpha = HatchPatterns::Get().AlphaImage(style);
    // Pattern byte 5 lands in texels[11]; texels[10] stays 255.
    std::vector<uint8_t> texels(alpha.size() * 2, 255);
    for (size_t i = 0; i < alpha.size(); ++i)
        texels[i * 2 + 1] = alpha[i];
    RenderBackend::TextureImage image;
    image.width = 32;
    image.height = 32;
    image.components = 2;
    image.texels = texels.data();
    texture = backend_.CreateTexture(image);
    return texture;
}

} // namespace core
