#pragma once

namespace core {

// The cube map built from the six face textures of a ComposedCubeMapTexture.
class ComposedCubeMapTextureRenderCache {
public:
    virtual ~ComposedCubeMapTextureRenderCache() = default;

    // Set until every face has given an image.
    bool needsUpdate = true;
};

} // namespace core
