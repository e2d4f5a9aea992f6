#include "render/opengl/RenderScenes.h"

#include "render/opengl/draw/SceneDrawing.h"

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

void OpenGLScene3D::Render(RenderBackend&, OpenGLRenderVisitor& visitor) {
    SceneDrawing<OpenGLScene3D, OpenGLSubScene3D>(visitor).Render(*this);
    Clear();
}

OpenGLRenderScene3D::~OpenGLRenderScene3D() = default;

void OpenGLRenderScene3D::AddTransparentObject(NodeBase* node, const Vec3<float>& point, const Matrix4<float>& matrix,
                                               OpenGLSubScene3D* scope, int32_t flag, float) {
    OpenGLObject object(node, matrix, point, flag != 0);
    if (scope)
        scope->objects.push_back(object);
    else
        objects.push_back(object);
}

namespace {

void DrawRenderGroupObjects(OpenGLRenderVisitor& visitor, const std::vector<OpenGLObject>& objects) {
    for (const OpenGLObject& object : objects) {
        if (!object.shape)
            continue;
        scene_gl::PushModelView();
        visitor.DrawObjectInGroup(*object.shape, object.matrix);
        scene_gl::PopModelView();
    }
}

// A scope's shapes drawn in the group as well; its own lights, fog and clip planes stay out of a group.
void DrawRenderGroupScope(OpenGLRenderVisitor& visitor, const OpenGLSubScene3D& scope) {
    DrawRenderGroupObjects(visitor, scope.objects);
    for (const auto& nested : scope.subScenes)
        DrawRenderGroupScope(visitor, *nested);
}

} // namespace

void OpenGLRenderScene3D::Render(RenderBackend&, OpenGLRenderVisitor& visitor) {
    const bool writeDepth = visitor.GetUseDepthTransparency();
    scene_gl::BeginTransparent(writeDepth);
    DrawRenderGroupObjects(visitor, objects);
    for (const auto& scope : subScenes)
        DrawRenderGroupScope(visitor, *scope);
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
    visitor.SetSceneDrawn(true);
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
