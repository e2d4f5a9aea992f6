#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The render targets of a RefractionTexture; the OpenGL renderer derives its own form.
class RefractionTextureRenderCache : public NodeRenderCache {};

} // namespace core
