#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The compiled stage of a ShaderPart; the OpenGL renderer derives its own form.
class ShaderPartRenderCache : public NodeRenderCache {};

} // namespace core
