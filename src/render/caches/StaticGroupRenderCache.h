#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// What the render engine keeps in a StaticGroup that draws through a recorded list; the engine's
// own cache derives from it and the node deletes it.
class StaticGroupRenderCache : public NodeRenderCache {};

} // namespace core
