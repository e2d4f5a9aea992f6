#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// What the renderer keeps for a Layer2D: the parent rotation it undoes, the extent it covers in its
// parent's coordinates and its size in pixels, whose shape decides how far its content reaches.
class Layer2DRenderCache : public NodeRenderCache {
public:
    float undoneRotation = 0.0f;
    float extentX = 1.0f;
    float extentY = 1.0f;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
};

} // namespace core
