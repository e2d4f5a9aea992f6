#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The audio side of a MovieTexture: plays the movie's sound track for a Sound node that takes
// the texture as its source. The node owns it and drops it when the movie changes.
class MovieTextureAudioRenderCache : public NodeRenderCache {};

} // namespace core
