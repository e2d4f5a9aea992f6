#pragma once

#include "render/caches/BackgroundGradientRenderCache.h"

#include <array>
#include <cstdint>

namespace core {

// What a Background shares with its render cache: the gradients and one reload flag per side, in the
// order back, bottom, front, left, right, top. The node sets a side's flag when that side's url list
// changes; the cache reloads the side and clears it.
class BackgroundRenderFlags : public BackgroundGradientRenderCache {
public:
    std::array<uint8_t, 6> reload{};
};

} // namespace core
