#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// What the renderer keeps for a Layer2D: its rectangle and the parent rotation it undoes.
class Layer2DRenderCache : public NodeRenderCache {
public:
    float undoneRotation = 0.0f;
};

} // namespace core
