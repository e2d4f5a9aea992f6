#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The render targets of a ReflectionTexture; the OpenGL renderer derives its own form.
class ReflectionTextureRenderCache : public NodeRenderCache {};

} // namespace core
