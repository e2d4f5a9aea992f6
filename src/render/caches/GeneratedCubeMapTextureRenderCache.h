#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The cube-map render target and face scene of a GeneratedCubeMapTexture.
class GeneratedCubeMapTextureRenderCache : public NodeRenderCache {};

} // namespace core
