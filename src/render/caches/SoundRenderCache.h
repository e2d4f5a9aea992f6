#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The audio engine's record of a Sound node: the shape of its hearing, rebuilt when the node says so.
class SoundRenderCache : public NodeRenderCache {
public:
    // Set when the location, direction or an ellipsoid extent changes; the engine reshapes and clears it.
    bool updateNeeded = true;
};

} // namespace core
