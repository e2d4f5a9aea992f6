#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The depth target and sub-scenes of a Shadow; the OpenGL renderer derives its own form.
class ShadowRenderCache : public NodeRenderCache {};

} // namespace core
