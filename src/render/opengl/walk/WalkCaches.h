#pragma once

#include <cstdint>

#include "render/caches/Layer2DRenderCache.h"
#include "render/caches/Layer3DRenderCache.h"
#include "render/caches/RenderGroupRenderCache.h"
#include "render/caches/StaticGroupRenderCache.h"
#include "render/opengl/RenderScenes.h"

namespace core {

// A layer's place in pixels of the window (x, y from the lower left, width, height).
struct LayerRectangle {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class Layer2DRenderCacheOpenGL : public Layer2DRenderCache {
public:
    LayerRectangle rectangle;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    OpenGLScene2D scene;
};

class Layer3DRenderCacheOpenGL : public Layer3DRenderCache {
public:
    LayerRectangle rectangle;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool headlight = true;
    OpenGLScene3D scene;
};

// A group drawn from a scene that its children were walked into once; the drawing side clears `filled`
// when the group must be walked again.
class StaticGroupRenderCacheOpenGL : public StaticGroupRenderCache {
public:
    bool filled = false;
    OpenGLScene3D scene;
};

class RenderGroupRenderCacheOpenGL : public RenderGroupRenderCache {
public:
    bool filled = false;
    OpenGLScene3D scene;
};

} // namespace core
