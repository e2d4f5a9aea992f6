#pragma once

#include "render/opengl/caches/BackgroundCaches.h"

namespace core {

class OpenGLRenderEngine;

// Loads a Background's side images through the engine's decoders and upload, for its render cache.
BackgroundFaceLoader BackgroundSideLoader(OpenGLRenderEngine& engine);

} // namespace core
