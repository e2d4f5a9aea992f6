#pragma once

namespace core {

// The render targets of a RefractionTexture; the OpenGL renderer derives its own form.
class RefractionTextureRenderCache {
public:
    virtual ~RefractionTextureRenderCache() = default;
};

} // namespace core
