#pragma once

namespace core {

// The depth target and sub-scenes of a Shadow; the OpenGL renderer derives its own form.
class ShadowRenderCache {
public:
    virtual ~ShadowRenderCache() = default;
};

} // namespace core
