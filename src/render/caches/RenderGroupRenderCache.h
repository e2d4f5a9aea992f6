#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The render scene a RenderGroup collects its children into; the OpenGL renderer derives its own form.
class RenderGroupRenderCache : public NodeRenderCache {};

} // namespace core
