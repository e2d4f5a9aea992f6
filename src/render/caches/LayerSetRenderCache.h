#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// What the renderer keeps for a LayerSet: the flat scene its layers are ordered in and the place of the
// world's own scene among them, in the renderer's own class.
class LayerSetRenderCache : public NodeRenderCache {};

} // namespace core
