#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The volume built from the slice textures of a ComposedTexture3D.
class ComposedTexture3DRenderCache : public NodeRenderCache {
public:
    bool needsUpdate = true;
};

} // namespace core
