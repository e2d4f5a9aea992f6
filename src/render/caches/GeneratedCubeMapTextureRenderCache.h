#pragma once

namespace core {

// The cube-map render target and face scene of a GeneratedCubeMapTexture.
class GeneratedCubeMapTextureRenderCache {
public:
    virtual ~GeneratedCubeMapTextureRenderCache() = default;
};

} // namespace core
