#pragma once

namespace core {

// The depth target and sub-scenes of a ShadowTexture; the OpenGL renderer derives its own form.
class ShadowTextureRenderCache {
public:
    virtual ~ShadowTextureRenderCache() = default;
};

} // namespace core
