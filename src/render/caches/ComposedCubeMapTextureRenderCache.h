#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The cube map built from the six face textures of a ComposedCubeMapTexture.
class ComposedCubeMapTextureRenderCache : public NodeRenderCache {
public:
    // Set until every face has given an image.
    bool needsUpdate = true;
};

} // namespace core
