#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// The flag block of the face, triangle, quad, strip, fan and patch set caches: `changed`
// says the cache must rebuild, the others which input it must read again. A new cache
// has every flag set; the cache clears them after a rebuild and the node only sets them.
// The render cache class derives from it, so the node owns its cache through this type.
class GeometryRenderFlags : public NodeRenderCache {
public:
    using Flag = uint8_t GeometryRenderFlags::*;

    // Sets one input's flag together with `changed`.
    void Mark(Flag flag) {
        changed = 1;
        this->*flag = 1;
    }
    void Clear();

    uint8_t changed = 1;
    uint8_t coordChanged = 1;
    uint8_t normalChanged = 1;
    uint8_t texCoordChanged = 1;
    uint8_t colorChanged = 1;
    uint8_t fogCoordChanged = 1;
    uint8_t attribChanged = 1;
    // The arrays of the last build carry texture coordinates: the node's own, or ones made for a
    // textured drawing. Readers that follow what is drawn (picking) ask it.
    uint8_t holdsTexCoords = 0;
    // The same for normals: an unlit drawing builds none.
    uint8_t holdsNormals = 0;
    // A face set's normals of the last build are one per vertex, not one per face: its own choice, or the
    // one its generated normals made (a crease angle of 0 shades per face).
    uint8_t normalsPerVertex = 1;
};

} // namespace core
