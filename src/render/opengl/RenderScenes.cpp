#include "render/opengl/RenderScenes.h"

#include "render/opengl/draw/SceneDrawing.h"
#include "services/Registry.h"

namespace core {

OpenGLTransparentObject::OpenGLTransparentObject(NodeBase* node_, const Vec3<float>& point,
                                                 const Matrix4<float>& matrix_, OpenGLSubScene3D* scope_,
                                                 int32_t flag_, float bias)
    : node(node_), key(point), matrix(matrix_), scope(scope_), flag(flag_) {
    matrix.TransformPoint(key);
    key.z += bias;
}

void OpenGLSceneBase::Clear() {
    renderMode = 0;
}

OpenGLScene3DBase::OpenGLScene3DBase() = default;
OpenGLScene3DBase::~OpenGLScene3DBase() = default;

void OpenGLScene3DBase::Clear() {
    OpenGLSceneBase::Clear();
    lights.clear();
    objects.clear();
    subScenes.clear();
}

OpenGLSubScene3D* OpenGLScene3DBase::CreateSubScene() {
    subScenes.push_back(std::make_unique<OpenGLSubScene3D>(this));
    return subScenes.back().get();
}

OpenGLScene3D::~OpenGLScene3D() = default;

void OpenGLScene3D::Clear() {
    OpenGLScene3DBase::Clear();
    headlight = false;
    background = nullptr;
    fog = nullptr;
    projection.left = projection.right = projection.bottom = projection.top = 0.0f;
    projection.nearDistance = projection.farDistance = 0.0f;
    projection.orthographic = false;
    backgroundFlag = false;
    occlusionObjects.clear();
    transparentObjects.clear();
}

void OpenGLScene3D::AddTransparentObject(NodeBase* node, const Vec3<float>& point, const Matrix4<float>& matrix,
                                         OpenGLSubScene3D* scope, int32_t flag, float bias) {
    transparentObjects.push_back(std::make_unique<OpenGLTransparentObject>(node, point, matrix, scope, flag, bias));
}

bool OpenGLScene3D::AddTransparentParticle(NodeBase* system, int32_t particle, const Vec3<float>& point,
                                           const Matrix4<float>& matrix, OpenGLSubScene3D* scope, int32_t flag) {
    auto object = std::make_unique<OpenGLTransparentObject>(system, point, matrix, scope, flag, 0.0f);
    object->particle = particle;
    transparentObjects.push_back(std::move(object));
    return true;
}

void OpenGLScene3D::Render(RenderBackend&, OpenGLRenderVisitor& visitor) {
    SceneDrawing<OpenGLScene3D, OpenGLSubScene3D>(visitor).Render(*this);
    Clear();
}

OpenGLRenderScene3D::~OpenGLRenderScene3D() = default;

void OpenGLRenderScene3D::AddTransparentObject(NodeBase* node, const Vec3<float>& point, const Matrix4<float>& matrix,
                                               OpenGLSubScene3D*, int32_t flag, float) {
    // Inside a render group every shape is drawn in collection order, with the group's own objects.
    objects.emplace_back(node, matrix, point, flag != 0);
}


void OpenGLRenderScene3D::Render(RenderBackend&, OpenGLRenderVisitor& visitor) {
    const bool writeDepth = visitor.GetUseDepthTransparency();
    scene_gl::BeginTransparent(writeDepth);
    SceneDrawing<OpenGLScene3D, OpenGLSubScene3D>(visitor).RenderGroup(*this);
    scene_gl::EndTransparent(writeDepth);
    const bool orthographic = projection.orthographic;
    Clear();
    visitor.SetSceneDrawn(true);
    if (orthographic)
        scene_gl::EndScene(projection);
}

OpenGLSubScene3D::~OpenGLSubScene3D() = default;

void OpenGLSubScene3D::Clear() {
    OpenGLScene3DBase::Clear();
    fog = nullptr;
    scopeObjects.clear();
}

OpenGLScene2D::~OpenGLScene2D() = default;

void OpenGLScene2D::Clear() {
    OpenGLSceneBase::Clear();
    objects.clear();
    transparentFlags.clear();
}

void OpenGLScene2D::Render(RenderBackend&, OpenGLRenderVisitor& visitor) {
    // Everything of a 2D scene is drawn over what came before.
    visitor.SetSceneDrawn(true);
    // Worlds of version 3 on keep the lights and clip planes of a scene drawn before out of a flat one.
    if (const Registry* registry = visitor.GetRegistry(); registry && registry->GetCompatibilityVersion() >= 3.0f)
        visitor.GetState().ResetLightsAndClipPlanes();
    scene_gl::BeginScene2D(*this);
    if (background)
        visitor.DrawBackground2D(*background);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]->shape)
            continue;
        const bool blended = i < transparentFlags.size() && transparentFlags[i];
        if (blended)
            scene_gl::BeginTransparent(false);
        visitor.DrawObject(*objects[i]->shape, objects[i]->matrix);
        if (blended)
            scene_gl::EndTransparent(false);
    }
    scene_gl::EndScene2D();
    objects.clear();
    transparentFlags.clear();
    background = nullptr;
}

void OpenGLScene2D::RenderInViewport(OpenGLRenderVisitor& visitor) {
    visitor.SetSceneDrawn(true);
    scene_gl::LoadOrtho2D(*this);
    if (background)
        visitor.DrawBackground2D(*background);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]->shape)
            continue;
        const bool blended = i < transparentFlags.size() && transparentFlags[i];
        if (blended)
            scene_gl::EnableBlending(true);
        visitor.DrawObject(*objects[i]->shape, objects[i]->matrix);
        if (blended)
            scene_gl::EnableBlending(false);
    }
    objects.clear();
    transparentFlags.clear();
    background = nullptr;
}

void OpenGLScene2D::AddObject(std::unique_ptr<OpenGLObject> object, bool transparent) {
    objects.push_back(std::move(object));
    transparentFlags.push_back(transparent);
}

} // namespace core
