#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// The change flags of the text cache: `rebuildAll` sets its glyph engine up again, the
// others say which input of the layout changed. A new cache has every flag set; the cache
// clears them and the node only sets them.
class TextRenderFlags : public NodeRenderCache {
public:
    using Flag = uint8_t TextRenderFlags::*;

    void Clear();

    uint8_t rebuildAll = 1;
    uint8_t stringChanged = 1;
    uint8_t familyChanged = 1;
    uint8_t justifyChanged = 1;
    uint8_t styleChanged = 1;
    uint8_t typeChanged = 1;
    uint8_t sizeChanged = 1;
};

} // namespace core
