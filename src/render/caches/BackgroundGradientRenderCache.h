#pragma once

#include "render/caches/BackgroundSphere.h"
#include "render/caches/NodeRenderCache.h"

namespace core {

// The sky sphere and ground hemisphere a Background or TextureBackground draws behind everything, and
// whether the sky or ground fields changed since the lists were built. A new cache has both flags set;
// the node sets them when the fields change and clears them when its preparation builds the lists.
class BackgroundGradientRenderCache : public NodeRenderCache {
public:
    BackgroundSphere sky;
    BackgroundSphere ground;
    bool skyChanged = true;
    bool groundChanged = true;
};

} // namespace core
