#pragma once

#include <cstdint>
#include <memory>

#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "render/caches/CompositeTextureRenderCache.h"
#include "render/caches/GeneratedCubeMapTextureRenderCache.h"
#include "render/caches/Layer2DRenderCache.h"
#include "render/caches/Layer3DRenderCache.h"
#include "render/caches/LayerRenderCache.h"
#include "render/caches/LayerSetRenderCache.h"
#include "render/caches/ReflectionTextureRenderCache.h"
#include "render/caches/RefractionTextureRenderCache.h"
#include "render/caches/RenderGroupRenderCache.h"
#include "render/caches/ShadowRenderCache.h"
#include "render/caches/ShadowTextureRenderCache.h"
#include "render/caches/StaticGroupRenderCache.h"
#include "render/opengl/RenderBackend.h"
#include "render/opengl/GeneratedTextureScenes.h"
#include "render/opengl/RenderScenes.h"

namespace core {

class CompositeTexture2D;
class CompositeTexture3D;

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

// A Layer or LayoutLayer: its scene and where it lies in the window.
class LayerRenderCacheOpenGL : public LayerRenderCache {
public:
    LayerRectangle rectangle;
    // The bound NavigationInfo's headlight as last seen.
    bool headlight = true;
    OpenGLScene3D scene;
};

// A LayerSet: its layers (and itself, at the place of layer 0) in a flat scene of their own.
class LayerSetRenderCacheOpenGL : public LayerSetRenderCache {
public:
    // The scene the set stands in for: the world's own content, drawn as layer 0. Not owned.
    OpenGLSceneBase* enclosing = nullptr;
    OpenGLScene2D scene;
    // The order names layer 0; otherwise the enclosing scene is dropped undrawn.
    bool layer0Listed = false;
};

// A group drawn from a scene of its own that its children are walked into once: the first drawing records
// it into a display list that later frames replay. `filled` says that the walk has nothing more to collect.
class StaticGroupRenderCacheOpenGL : public StaticGroupRenderCache {
public:
    ~StaticGroupRenderCacheOpenGL() override {
        if (displayList && !backendLife.expired())
            backend->Release(RenderBackend::Resource::DisplayList, displayList);
    }

    bool filled = false;
    OpenGLScene3D scene;
    // Recorded at the first drawing and replayed after it; 0 until then.
    uint32_t displayList = 0;
    RenderBackend* backend = nullptr;
    std::weak_ptr<const void> backendLife;
};

class RenderGroupRenderCacheOpenGL : public RenderGroupRenderCache {
public:
    bool filled = false;
    OpenGLRenderScene3D scene;
};

// The light a shadow is cast from, as the walk found it in the light scene.
struct ShadowLight {
    enum Mode { None, Point, Directional };
    Mode mode = None;
    // Point mode: the position; directional mode: the direction; both in the light scene's eye space.
    Vec3<float> vector;
    Matrix4<float> matrix;
    Matrix4<float> inverse;
};

// The scenes a Shadow is filled into each frame. The depth scene is queued so that the drawing side
// renders the depth map before the scenes that show the shadow.
class ShadowRenderCacheOpenGL : public ShadowRenderCache {
public:
    void ResetFrame() {
        occluders.Clear();
        lights.Clear();
        receivers.Clear();
        light = ShadowLight();
        usable = false;
    }

    ShadowMap map;
    OpenGLScene3D occluders;
    OpenGLScene3D lights;
    OpenGLScene3D receivers;
    OpenGLShadowDepthScene main{map, occluders};
    ShadowLight light;
    // Occluders and a usable light were found: the drawing side sets up its shadow matrices.
    bool usable = false;
};

class ShadowTextureRenderCacheOpenGL : public ShadowTextureRenderCache {
public:
    void ResetFrame() {
        occluders.Clear();
        lights.Clear();
        light = ShadowLight();
        usable = false;
    }

    ShadowMap map;
    OpenGLScene3D occluders;
    OpenGLScene3D lights;
    OpenGLShadowDepthScene main{map, occluders};
    ShadowLight light;
    // The frame of the shape that carries the texture, in eye space.
    Matrix4<float> textureFrame;
    bool usable = false;
};

// A texture drawn from a scene of its own into its target; the scene's queued flag marks it drawn this frame.
class ReflectionTextureRenderCacheOpenGL : public ReflectionTextureRenderCache {
public:
    GeneratedTextureTarget target;
    OpenGLTextureScene3D scene{target};
    Matrix4<float> textureMatrix;
};

class RefractionTextureRenderCacheOpenGL : public RefractionTextureRenderCache {
public:
    GeneratedTextureTarget target;
    OpenGLTextureScene3D scene{target};
    Matrix4<float> textureMatrix;
};

class CompositeTexture2DRenderCacheOpenGL : public CompositeTextureRenderCache {
public:
    bool ReadBackRgb(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) override {
        return ReadGeneratedTextureRgb(target, width, height, rgb);
    }

    GeneratedTextureTarget target;
    OpenGLTextureScene2D scene{target};
};

class CompositeTexture3DRenderCacheOpenGL : public CompositeTextureRenderCache {
public:
    bool ReadBackRgb(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) override {
        return ReadGeneratedTextureRgb(target, width, height, rgb);
    }

    GeneratedTextureTarget target;
    OpenGLTextureScene3D scene{target};
    bool headlight = true;
};

// The six faces are walked one by one while the drawing side renders them.
class GeneratedCubeMapTextureRenderCacheOpenGL : public GeneratedCubeMapTextureRenderCache {
public:
    // The matrix of a face: the base matrix turned towards +X, -X, +Y, -Y, +Z or -Z (faces 0 to 5).
    Matrix4<float> GetFaceMatrix(int face) const;

    OpenGLScene3D faceScene;
    OpenGLCubeMapFacesScene queuedScene{nullptr, faceScene};
    Vec3<float> center;
    Matrix4<float> baseMatrix;
    int face = 0;
    Rotation4<float> faceRotation{0.0f, 0.0f, 1.0f, 0.0f};
    // Set while a face is drawn, so the shape that carries the texture stays out of it.
    bool renderingFace = false;
};

} // namespace core
