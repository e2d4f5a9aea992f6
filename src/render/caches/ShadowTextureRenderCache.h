#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The depth target and sub-scenes of a ShadowTexture; the OpenGL renderer derives its own form.
class ShadowTextureRenderCache : public NodeRenderCache {};

} // namespace core
