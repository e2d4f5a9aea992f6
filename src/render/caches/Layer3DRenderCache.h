#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// What the renderer keeps for a Layer3D: its rectangle and the parent rotation it undoes.
class Layer3DRenderCache : public NodeRenderCache {
public:
    float undoneRotation = 0.0f;
};

} // namespace core
