#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The sampling state built from a TextureProperties node; the OpenGL renderer derives its own form.
class TexturePropertiesRenderCache : public NodeRenderCache {};

} // namespace core
