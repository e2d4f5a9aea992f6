#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// The flag block of a MultiTexture's render cache: which of the combine lists the cache must
// parse again. A new cache has every flag set; the cache clears them after parsing and the node
// only sets them. The render cache class derives from it, so the node owns its cache through it.
class MultiTextureRenderFlags : public NodeRenderCache {
public:
    uint8_t modeChanged = 1;
    uint8_t sourceChanged = 1;
    uint8_t functionChanged = 1;
};

} // namespace core
