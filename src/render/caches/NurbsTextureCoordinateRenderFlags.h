#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// The change flags of the NurbsTextureCoordinate render cache. Unlike the surface
// caches, a new cache starts with every flag clear: it reads everything when it is made.
// The node only sets them. The render cache class derives from it, so the node owns its
// cache through this type.
class NurbsTextureCoordinateRenderFlags : public NodeRenderCache {
public:
    uint8_t controlPointChanged = 0;
    uint8_t weightChanged = 0;
    uint8_t uKnotChanged = 0;
    uint8_t vKnotChanged = 0;
};

} // namespace core
