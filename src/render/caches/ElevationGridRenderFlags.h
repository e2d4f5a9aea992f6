#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

class ElevationGridMesh;

// The flag block of the elevation grid cache: the face-set block with `heightChanged`,
// since the grid's points come from its heights. A new cache has every flag set; the cache
// clears them after a rebuild and the node only sets them.
class ElevationGridRenderFlags : public NodeRenderCache {
public:
    using Flag = uint8_t ElevationGridRenderFlags::*;

    // Sets one input's flag together with `changed`.
    void Mark(Flag flag) {
        changed = 1;
        this->*flag = 1;
    }
    void Clear();

    uint8_t changed = 1;
    uint8_t heightChanged = 1;
    uint8_t normalChanged = 1;
    uint8_t texCoordChanged = 1;
    uint8_t colorChanged = 1;
    uint8_t fogCoordChanged = 1;
    uint8_t attribChanged = 1;
    // The mesh of the last drawing, kept by the cache; picking reads its normals.
    const ElevationGridMesh* drawnMesh = nullptr;
};

} // namespace core
