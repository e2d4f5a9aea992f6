#pragma once

namespace core {

// The render targets of a ReflectionTexture; the OpenGL renderer derives its own form.
class ReflectionTextureRenderCache {
public:
    virtual ~ReflectionTextureRenderCache() = default;
};

} // namespace core
