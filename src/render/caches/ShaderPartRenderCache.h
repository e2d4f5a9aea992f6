#pragma once

namespace core {

// The compiled stage of a ShaderPart; the OpenGL renderer derives its own form.
class ShaderPartRenderCache {
public:
    virtual ~ShaderPartRenderCache() = default;
};

} // namespace core
