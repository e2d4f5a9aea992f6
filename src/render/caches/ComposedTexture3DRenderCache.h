#pragma once

namespace core {

// The volume built from the slice textures of a ComposedTexture3D.
class ComposedTexture3DRenderCache {
public:
    virtual ~ComposedTexture3DRenderCache() = default;

    bool needsUpdate = true;
};

} // namespace core
