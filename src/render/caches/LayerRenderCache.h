#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// What the renderer keeps for a Layer or LayoutLayer: the layer's scene and its rectangle in the window,
// in the renderer's own class.
class LayerRenderCache : public NodeRenderCache {};

} // namespace core
