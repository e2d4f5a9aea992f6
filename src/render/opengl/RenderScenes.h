#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "render/opengl/RenderRecords.h"
#include "render/opengl/RenderScene.h"

namespace core {

class NodeBase;
class OpenGLSubScene3D;

// A shape drawn in the sorted transparent pass, with the scope whose lights, fog and clip planes it needs.
struct OpenGLTransparentObject {
    // `point` is the reference point in the node's space; the key is its eye-space position plus the bias on z.
    OpenGLTransparentObject(NodeBase* node, const Vec3<float>& point, const Matrix4<float>& matrix,
                            OpenGLSubScene3D* scope, int32_t flag, float bias);
    virtual ~OpenGLTransparentObject() = default;

    NodeBase* node = nullptr;
    Vec3<float> key;
    Matrix4<float> matrix;
    OpenGLSubScene3D* scope = nullptr;
    int32_t flag = 0;
    // For a ParticleSystem drawn particle by particle: the particle this entry draws, or kWholeSystem, or
    // kSystemFrame for the system's own entry when its particles have entries of their own.
    static constexpr int32_t kWholeSystem = -1;
    static constexpr int32_t kSystemFrame = -2;
    int32_t particle = kWholeSystem;
};

// What every render scene keeps: the render mode it draws in and whether its owner used it this frame.
class OpenGLSceneBase : public OpenGLRenderScene {
public:
    // Empties the per-frame lists; the owner's settings (render mode aside) stay.
    virtual void Clear();
    // Only the 3D scene keeps transparent objects; the others drop them.
    virtual void AddTransparentObject(NodeBase*, const Vec3<float>&, const Matrix4<float>&, OpenGLSubScene3D*,
                                      int32_t, float) {}
    // One particle of a blending ParticleSystem, sorted by its own place (`point`, in the system's space
    // under `matrix`) among the other transparent objects; `particle` is its index or a kind of the record.
    // False where the scene keeps no such entries (the system then takes one entry as a whole).
    virtual bool AddTransparentParticle(NodeBase*, int32_t, const Vec3<float>&, const Matrix4<float>&,
                                        OpenGLSubScene3D*, int32_t) {
        return false;
    }

    // 0 smooth, 1 flat, 2 wireframe, 3 vertices.
    uint8_t renderMode = 0;
    // Set by the walk when the scene's owner filled it this frame.
    bool inUse = false;
};

// The lights, opaque objects and light scopes of a 3D scene or of a scope inside one.
class OpenGLScene3DBase : public OpenGLSceneBase {
public:
    OpenGLScene3DBase();
    ~OpenGLScene3DBase() override;
    void Clear() override;
    // A new scope nested in this one, owned here.
    OpenGLSubScene3D* CreateSubScene();

    std::vector<OpenGLLight> lights;
    std::vector<OpenGLObject> objects;
    std::vector<std::unique_ptr<OpenGLSubScene3D>> subScenes;
};

// The 3D scene of a world root, a layer, a cached group or a texture: camera, projection, environment
// and what the walk collected.
class OpenGLScene3D : public OpenGLScene3DBase {
public:
    ~OpenGLScene3D() override;
    void Clear() override;
    void AddTransparentObject(NodeBase* node, const Vec3<float>& point, const Matrix4<float>& matrix,
                              OpenGLSubScene3D* scope, int32_t flag, float bias) override;
    bool AddTransparentParticle(NodeBase* system, int32_t particle, const Vec3<float>& point,
                                const Matrix4<float>& matrix, OpenGLSubScene3D* scope, int32_t flag) override;
    // Draws and empties the scene.
    void Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) override;

    bool headlight = false;
    NodeBase* background = nullptr;
    Matrix4<float> viewMatrix;
    // Axis and angle, for the background.
    Rotation4<float> viewerOrientation{0.0f, 0.0f, 1.0f, 0.0f};
    RenderProjection projection;
    NodeBase* fog = nullptr;
    // The background may clear the window; not in a layer drawn over another.
    bool backgroundFlag = false;
    std::vector<std::unique_ptr<OpenGLObject>> occlusionObjects;
    std::vector<std::unique_ptr<OpenGLTransparentObject>> transparentObjects;
};

// The scene of a RenderGroup: drawn as one unit where the group stands, under the group's matrix, blended,
// every shape (transparent ones too) in collection order.
class OpenGLRenderScene3D : public OpenGLScene3D {
public:
    ~OpenGLRenderScene3D() override;
    void AddTransparentObject(NodeBase* node, const Vec3<float>& point, const Matrix4<float>& matrix,
                              OpenGLSubScene3D* scope, int32_t flag, float bias) override;
    // Shapes are drawn in collection order here: a system's particles stay in its one entry.
    bool AddTransparentParticle(NodeBase*, int32_t, const Vec3<float>&, const Matrix4<float>&, OpenGLSubScene3D*,
                                int32_t) override {
        return false;
    }
    // Draws and empties the scene; no background, projection, lights or occlusion pass of its own.
    void Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) override;
};

// A light scope: the lights, clip planes and local fog of a group, and the opaque shapes they affect.
class OpenGLSubScene3D : public OpenGLScene3DBase {
public:
    explicit OpenGLSubScene3D(OpenGLScene3DBase* parent_) : parent(parent_) {}
    ~OpenGLSubScene3D() override;
    void Clear() override;
    // Scopes are drawn by the scene that owns them.
    void Render(RenderBackend&, OpenGLRenderVisitor&) override {}

    OpenGLScene3DBase* parent = nullptr;
    NodeBase* fog = nullptr;
    std::vector<std::unique_ptr<OpenGLObject>> scopeObjects;
};

// A flat scene drawn in collection order: the top of a 2D world or a LayerSet, a Layer2D, a 2D texture.
class OpenGLScene2D : public OpenGLSceneBase {
public:
    ~OpenGLScene2D() override;
    void Clear() override;
    // Draws the objects in collection order and empties the scene.
    void Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) override;
    // The same inside a viewport the caller set up (a Layer2D's): projection, background and objects
    // only, leaving the depth test, culling and the blend function as they are.
    void RenderInViewport(OpenGLRenderVisitor& visitor);
    void AddObject(std::unique_ptr<OpenGLObject> object, bool transparent);

    std::vector<std::unique_ptr<OpenGLObject>> objects;
    // One per object; a set flag draws it blended.
    std::vector<bool> transparentFlags;
    NodeBase* background = nullptr;
    float right = 1.0f;
    float left = -1.0f;
    float top = 1.0f;
    float bottom = -1.0f;
    Matrix4<float> projectionMatrix;
};

} // namespace core
