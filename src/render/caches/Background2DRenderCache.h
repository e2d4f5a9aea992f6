#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The image a Background2D stretches over its viewport; a new url makes it load again at its next use.
class Background2DRenderCache : public NodeRenderCache {
public:
    bool reload = true;
};

} // namespace core
