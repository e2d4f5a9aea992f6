#pragma once

#include "render/caches/NodeRenderCache.h"

namespace core {

// The audio engine's record of an AudioClip: the opened sound, or the failure to open any of its URLs.
// Every Sound node that plays the clip shares it; a new url drops it.
class AudioClipRenderCache : public NodeRenderCache {};

} // namespace core
