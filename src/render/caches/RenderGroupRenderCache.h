#pragma once

namespace core {

// The render scene a RenderGroup collects its children into; the OpenGL renderer derives its own form.
class RenderGroupRenderCache {
public:
    virtual ~RenderGroupRenderCache() = default;
};

} // namespace core
