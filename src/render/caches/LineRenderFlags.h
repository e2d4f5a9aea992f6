#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// The change flags of the point and line set caches: `changed` makes the cache rebuild its
// vertex data, the others say which input to read again. A new cache has every flag set;
// the cache clears them and the node only sets them.
class LineRenderFlags : public NodeRenderCache {
public:
    using Flag = uint8_t LineRenderFlags::*;

    // Sets one input's flag together with `changed`.
    void Mark(Flag flag) {
        changed = 1;
        this->*flag = 1;
    }
    virtual void Clear();

    uint8_t changed = 1;
    uint8_t coordChanged = 1;
    uint8_t colorChanged = 1;
    uint8_t fogCoordChanged = 1;
    uint8_t attribChanged = 1;
};

// The indexed line set's cache also tells a new index list from new points.
class IndexedLineRenderFlags : public LineRenderFlags {
public:
    void Clear() override;

    uint8_t coordIndexChanged = 1;
};

} // namespace core
