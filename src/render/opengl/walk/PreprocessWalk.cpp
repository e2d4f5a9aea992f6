#include "render/opengl/walk/PreprocessWalk.h"

#include "runtime/BoundViewpoint.h"
#include "runtime/CacheVisitor.h"
#include "runtime/FreeCacheVisitor.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "core/abstract/BindableBase.h"
#include "core/abstract/GeometryBase.h"
#include "core/abstract/GroupInterface.h"
#include "core/abstract/LightBase.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/ShapeBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/StackHandler2D.h"
#include "core/abstract/ViewpointBase.h"
#include "core/fields/MFField.h"
#include "core/names/Namespace.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/GeneratedCubeMapTexture.h"
#include "nodes/appearance/PointLight.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/appearance/ReflectionTexture.h"
#include "nodes/appearance/RefractionTexture.h"
#include "nodes/appearance/Shadow.h"
#include "nodes/appearance/ShadowTexture.h"
#include "nodes/appearance/TextureProperties.h"
#include "nodes/appearance/LocalFog.h"
#include "nodes/networking/LoadSensor.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/PixelTexture.h"
#include "nodes/appearance/PointLight.h"
#include "nodes/appearance/ReflectionTexture.h"
#include "nodes/appearance/RefractionTexture.h"
#include "nodes/appearance/RenderGroup.h"
#include "nodes/appearance/RenderShape.h"
#include "nodes/appearance/Shadow.h"
#include "nodes/appearance/ShadowTexture.h"
#include "nodes/appearance/Shape.h"
#include "nodes/appearance/TwoSidedMaterial.h"
#include "nodes/geometry/ClipPlane.h"
#include "nodes/particles/ParticleSystem.h"
#include "nodes/physics/CollidableOffset.h"
#include "nodes/physics/CollidableShape.h"
#include "nodes/structure/AvatarNode.h"
#include "nodes/structure/Billboard.h"
#include "nodes/structure/CADLayer.h"
#include "nodes/structure/CADPart.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/CompositeTexture2D.h"
#include "nodes/structure/CompositeTexture3D.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LOD.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/Layer2D.h"
#include "nodes/structure/Layer3D.h"
#include "nodes/structure/LayerSet.h"
#include "nodes/structure/LayoutLayer.h"
#include "nodes/structure/OrderedGroup.h"
#include "nodes/structure/OrthoViewpoint.h"
#include "nodes/structure/StaticGroup.h"
#include "nodes/structure/Switch.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/geo/GeoLocation.h"
#include "nodes/geo/GeoTransform.h"
#include "nodes/structure/Transform.h"
#include "nodes/structure/Transform2D.h"
#include "nodes/structure/Viewport.h"
#include "render/caches/BillboardRenderCache.h"
#include "render/caches/FormRenderCache.h"
#include "render/caches/OrderedGroupRenderCache.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/RenderRecords.h"
#include "render/opengl/draw/RenderTextures.h"
#include "render/opengl/draw/ShaderPrograms.h"
#include "render/opengl/walk/WalkCaches.h"
#include "services/Registry.h"

namespace core {

namespace {

constexpr float kWalkPi = 3.14159265358979f;
constexpr float kWalkDefaultFieldOfView = 0.785398f;
constexpr float kWalkAvatarSize[3] = {0.25f, 1.6f, 0.75f};
constexpr int kCullSingleChild = 1;
constexpr int kCullInside = 2;

// The walk reads nodes as const but takes fields through their non-const accessors and fills the
// render caches the nodes own.
template <class T> T& WalkMutable(const T& node) {
    return const_cast<T&>(node);
}

// The node's cache of type C, made at its first walk.
template <class C, class T> C& WalkCacheOf(T& node) {
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<C>());
    return *static_cast<C*>(node.GetRenderCache());
}

NodeBase* WalkResolvedNode(const SFGenericNode& field) {
    return ResolveProtoInstance(field.GetNode());
}

Vec3<float> WalkBoxCenter(const NodeBase& node) {
    Vec3<float> center;
    node.GetBBoxCenter(center);
    return center;
}

Vec3<float> WalkBoxSize(const NodeBase& node) {
    Vec3<float> size;
    node.GetBBoxSize(size);
    return size;
}

// The length of the node's numeric list field of that name, 0 without one.
uint64_t WalkListLength(const NodeBase& node, const char* name) {
    const uint16_t index = node.GetFieldIndex(name);
    if (index == kNoFieldIndex)
        return 0;
    const auto* list = dynamic_cast<const MFField*>(WalkMutable(node).GetField(index));
    return list ? list->GetCount() : 0;
}

void WalkSetPlane(float plane[3], float a, float c, float d) {
    plane[0] = a;
    plane[1] = c;
    plane[2] = d;
}

} // namespace

Matrix4<float> MakeRotationMatrix(const Vec3<float>& axis, float angle) {
    Matrix4<float> matrix;
    if (angle != 0.0f)
        matrix.Rotate(axis.x, axis.y, axis.z, angle);
    return matrix;
}

Matrix4<float> MakeFrustumMatrix(float left, float right, float bottom, float top, float nearDistance,
                                 float farDistance) {
    Matrix4<float> m;
    for (float& e : m.e)
        e = 0.0f;
    m.e[0] = 2.0f * nearDistance / (right - left);
    m.e[5] = 2.0f * nearDistance / (top - bottom);
    m.e[8] = (right + left) / (right - left);
    m.e[9] = (top + bottom) / (top - bottom);
    m.e[10] = -(farDistance + nearDistance) / (farDistance - nearDistance);
    m.e[11] = -1.0f;
    m.e[14] = -2.0f * farDistance * nearDistance / (farDistance - nearDistance);
    m.kind = Matrix4<float>::kGeneral;
    return m;
}

Matrix4<float> MakePerspectiveMatrix(float fieldOfView, float aspect, float nearDistance, float farDistance) {
    const float t = std::tan(fieldOfView / 2.0f) * nearDistance;
    return MakeFrustumMatrix(-t * aspect, t * aspect, -t, t, nearDistance, farDistance);
}

Matrix4<float> MakeOrthoMatrix(float left, float right, float bottom, float top, float nearDistance,
                               float farDistance) {
    Matrix4<float> m;
    m.e[0] = 2.0f / (right - left);
    m.e[5] = 2.0f / (top - bottom);
    m.e[10] = -2.0f / (farDistance - nearDistance);
    m.e[12] = -(right + left) / (right - left);
    m.e[13] = -(top + bottom) / (top - bottom);
    m.e[14] = -(farDistance + nearDistance) / (farDistance - nearDistance);
    m.kind = Matrix4<float>::kGeneral;
    return m;
}

// Puts the walk state back as it was when the guard was made.
class OpenGLPreprocessVisitor::StateGuard {
public:
    explicit StateGuard(OpenGLPreprocessVisitor& walk) : m_walk(walk), m_saved(walk.m_state) {}
    ~StateGuard() { m_walk.m_state = m_saved; }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    OpenGLPreprocessVisitor& m_walk;
    WalkState m_saved;
};

namespace {

// Gives the cull flags back after a leaf's own test, which must not reach its siblings.
class WalkCullFlagsGuard {
public:
    explicit WalkCullFlagsGuard(int& flags) : m_flags(flags), m_saved(flags) {}
    ~WalkCullFlagsGuard() { m_flags = m_saved; }
    WalkCullFlagsGuard(const WalkCullFlagsGuard&) = delete;
    WalkCullFlagsGuard& operator=(const WalkCullFlagsGuard&) = delete;

private:
    int& m_flags;
    int m_saved;
};

} // namespace

OpenGLPreprocessVisitor::OpenGLPreprocessVisitor(Registry* registry)
    : m_registry(registry), m_rootScene3D(std::make_unique<OpenGLScene3D>()),
      m_rootScene2D(std::make_unique<OpenGLScene2D>()),
      m_cacheBuilder(std::make_unique<CacheVisitor>(registry)) {}

OpenGLPreprocessVisitor::~OpenGLPreprocessVisitor() {
    m_cacheBuilder.reset();
    m_engine = nullptr;
    m_state = WalkState();
    m_rootScene2D.reset();
    m_rootScene3D.reset();
}

void OpenGLPreprocessVisitor::ResetCaches() {
    m_headlightCache = true;
    m_autoLodLevel = 0;
    m_state = WalkState();
    m_rootScene3D->Clear();
    m_rootScene2D->Clear();
}

void OpenGLPreprocessVisitor::ReadSettings() {
    if (!m_registry)
        return;
    const std::string prefix = "config/rendering/openGL/";
    m_registry->GetSetting(prefix + "occlusionEnabled", m_occlusionSetting);
    m_registry->GetSetting(prefix + "occlusionVertexThreshold", m_occlusionVertexThreshold);
    m_registry->GetSetting(prefix + "occlusionSizeThreshold", m_occlusionSizeThreshold);
    m_registry->GetSetting(prefix + "autoFramerateThresholdStep", m_autoThresholdStep);
    m_registry->GetSetting(prefix + "autoFramerateMaxThreshold", m_autoMaxThreshold);
    m_registry->GetSetting(prefix + "useAutoFramerate", m_useAutoFramerate);
    m_registry->GetSetting(prefix + "useCullingSafeZone", m_useCullingSafeZone);
    if (m_useAutoFramerate)
        m_registry->GetSetting(prefix + "autoFramerateTargetFPS", m_targetFrameRate);
    else
        m_registry->GetSetting(prefix + "smallObjectPixelThreshold", m_smallObjectPixelThreshold);
}

OpenGLSceneBase* OpenGLPreprocessVisitor::FindLayerScene(const NodeBase* layer) const {
    LayerRenderCache* cache = nullptr;
    if (const auto* set = dynamic_cast<const LayerSet*>(layer)) {
        auto* setCache = static_cast<LayerSetRenderCacheOpenGL*>(set->GetRenderCache());
        return setCache ? &setCache->scene : nullptr;
    }
    if (const auto* plain = dynamic_cast<const Layer*>(layer))
        cache = plain->GetRenderCache();
    else if (const auto* layout = dynamic_cast<const LayoutLayer*>(layer))
        cache = layout->GetRenderCache();
    return cache ? &static_cast<LayerRenderCacheOpenGL*>(cache)->scene : nullptr;
}

// --- The frame ---------------------------------------------------------------------------------

void OpenGLPreprocessVisitor::PreprocessFrame() {
    if (!m_engine || !m_registry)
        return;
    m_culledCount = 0;
    RootNode* current = nullptr;
    RootNode* pending = nullptr;
    if (SceneManagerBase* manager = m_registry->GetSceneManager()) {
        current = manager->GetCurrentRoot();
        pending = manager->GetPendingRoot();
    }
    if (!current)
        if (SceneBase* scene = m_registry->GetCurrentScene())
            current = dynamic_cast<RootNode*>(scene->GetOwnerNode());
    RootNode* root = UpdatePendingScene(current, pending);
    m_root = root;
    if (!root)
        return;
    root->SetLayerSet(nullptr);
    if (root->GetChildren().GetCount() == 0)
        return;

    m_state = WalkState();
    m_state.scene = &root->GetRootScene();
    m_state.occlusionEnabled = m_occlusionSetting;
    m_autoLodStepDone = false;
    m_mainSceneSeen = false;
    m_first3DScene = nullptr;
    _AutoFrameRate();
    root->UpdateBounds();
    if (NeedsOwnRenderScene(*root))
        _Walk3DRoot(*root);
    else
        _Walk2DRoot(*root);
    if (!m_mainSceneSeen)
        m_registry->SetNavigationScene(m_first3DScene);
    m_worldJustActivated = false;
}

RootNode* OpenGLPreprocessVisitor::UpdatePendingScene(RootNode* current, RootNode* pending) {
    if (!pending)
        return current;
    SceneManagerBase* manager = m_registry->GetSceneManager();
    switch (pending->GetState()) {
    case RootNode::StateUrlSet: {
        pending->SetState(RootNode::StateQueued);
        m_registry->MarkSceneChanged();
        // The world is read at once; its render caches are made as the frames first meet its nodes.
        pending->SetState(RootNode::StateParsing);
        const std::string url = pending->GetWorldUrl();
        // The first bindable nodes of the new world are bound once it is read.
        pending->SetBindAfterParse(true);
        const bool loaded = m_registry->LoadSceneFromUrl(url, &pending->GetChildren(), "", "", false);
        pending->SetBindAfterParse(false);
        if (!loaded) {
            m_registry->LogWarning("Cannot load " + url);
            // What could be read is shown rather than the loading scene for ever; the window names the
            // failure in its title.
            pending->SetReadFailed(true);
        }
        pending->SetState(RootNode::StateParsed);
        // Its Inlines are read before it is shown; their content is attached by the world's first frames.
        m_cacheBuilder->Enqueue(pending);
        pending->SetState(RootNode::StateCachesBuilt);
        return current;
    }
    case RootNode::StateCachesBuilt:
        if (manager)
            manager->ActivateLoadedScene();
        m_worldJustActivated = true;
        if (m_engine)
            m_engine->MakeCurrent();
        m_registry->MarkSceneChanged();
        return pending;
    default:
        m_registry->MarkSceneChanged();
        return current;
    }
}

void OpenGLPreprocessVisitor::_AutoFrameRate() {
    if (!m_useAutoFramerate)
        return;
    if (!m_registry->viewChanged) {
        m_smallObjectThreshold = 0.0f;
        m_autoStateValid = false;
        return;
    }
    const float frameTime = m_registry->GetFrameTime();
    const float rate = frameTime > 0.0f ? 1.0f / frameTime : 0.0f;
    const float previous = m_previousAutoThreshold;
    const float step = m_autoThresholdStep;
    const float maximum = m_autoMaxThreshold;
    float threshold = previous;
    if (rate > 1.1f * m_targetFrameRate) {
        threshold = previous < step ? 0.0f : previous - step;
    } else if (rate < m_targetFrameRate && previous < maximum - step / 2.0f) {
        if (!m_autoStateValid && previous != 0.0f)
            threshold = previous + step;
        else if (m_targetFrameRate - rate > 10.0f)
            threshold = std::min(maximum, previous + maximum / 2.0f);
        else
            threshold = previous + step;
    }
    m_previousAutoThreshold = threshold;
    m_smallObjectThreshold = threshold;
    m_autoStateValid = true;
}

void OpenGLPreprocessVisitor::_Walk3DRoot(RootNode& root) {
    SceneBase* scene = m_state.scene;
    if (scene == m_registry->GetNavigationScene())
        m_mainSceneSeen = true;
    if (!m_first3DScene)
        m_first3DScene = scene;
    OpenGLScene3D& renderScene = *m_rootScene3D;
    renderScene.Clear();
    renderScene.inUse = true;
    m_engine->QueueBack(&renderScene);
    _SetRenderScene(renderScene);
    float avatarSize[3] = {kWalkAvatarSize[0], kWalkAvatarSize[1], kWalkAvatarSize[2]};
    renderScene.renderMode = static_cast<uint8_t>(scene->GetRenderMode());
    m_state.mode2D = false;
    float visibilityLimit = 0.0f;
    if (NavigationInfoBase* info = scene->GetBoundNavigationInfo()) {
        visibilityLimit = _ApplyNavigationInfo(info, avatarSize);
        m_headlightCache = info->GetHeadlightField().GetValue();
    }
    m_state.rotation = Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f);
    m_state.matrix.MakeIdentity();
    _SetupView(scene->GetAvatar(), scene->GetBoundNavigationInfo());
    _SetupProjection(scene->GetBoundViewpoint(), renderScene, visibilityLimit, scene->GetViewportWidth(),
                     scene->GetViewportHeight(), avatarSize[0], WalkBoxSize(root), WalkBoxCenter(root));
    renderScene.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(renderScene.viewerOrientation);
    renderScene.headlight = m_headlightCache;
    const StackHandler& stacks = root.GetStackHandler();
    if (BindableBase* background = stacks.GetTop(StackHandler::Backgrounds))
        renderScene.background = background;
    if (BindableBase* fog = stacks.GetTop(StackHandler::Fogs))
        renderScene.fog = fog;
    m_state.lightScope = nullptr;
    _VisitChildren(root, root.GetChildren(), false);
}

void OpenGLPreprocessVisitor::_Walk2DRoot(RootNode& root) {
    SceneBase* scene = m_state.scene;
    OpenGLScene2D& renderScene = *m_rootScene2D;
    renderScene.Clear();
    renderScene.inUse = true;
    m_engine->QueueBack(&renderScene);
    _SetRenderScene(renderScene);
    m_state.mode2D = true;
    renderScene.renderMode = static_cast<uint8_t>(scene->GetRenderMode());
    const float width = static_cast<float>(std::max(scene->GetViewportWidth(), 1));
    const float height = static_cast<float>(std::max(scene->GetViewportHeight(), 1));
    m_state.halfWidth = 1.0f;
    m_state.halfHeight = height / width;
    renderScene.right = 1.0f;
    renderScene.left = -1.0f;
    renderScene.top = height / width;
    renderScene.bottom = -(height / width);
    renderScene.background = root.GetStackHandler2D().GetTop();
    m_state.matrix.MakeIdentity();
    m_state.rotation = Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f);
    const MFGenericNode& children = root.GetChildren();
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        _VisitNode(children.GetNode(i));
}

float OpenGLPreprocessVisitor::_ApplyNavigationInfo(NavigationInfoBase* info, float avatarSize[3]) {
    const std::vector<float>& sizes = info->GetAvatarSizeField().GetValue();
    for (size_t i = 0; i < sizes.size() && i < 3; ++i)
        avatarSize[i] = sizes[i];
    return info->GetVisibilityLimitField().GetValue();
}

void OpenGLPreprocessVisitor::_SetupView(AvatarBase* avatar, NavigationInfoBase* info) {
    // The navigation's avatar geometry is collected in eye space, before the camera; its camera offset and
    // orientation place the camera relative to it.
    if (info)
        if (const auto* body = dynamic_cast<const AvatarNode*>(ResolveProtoInstance(info->GetAvatarField().GetNode()))) {
            AvatarNode& geometry = WalkMutable(*body);
            const Rotation4<float> turn = geometry.GetCameraOrientationField().GetValue();
            const Vec3<float> offset = geometry.GetCameraOffsetField().GetValue();
            if (turn.angle != 0.0f)
                m_state.rotation = Quaternion<float>(Rotation4<float>(turn.x, turn.y, turn.z, -turn.angle)) * m_state.rotation;
            m_state.matrix.Translate(-offset.x, -offset.y, -offset.z);
            if (turn.angle != 0.0f)
                m_state.matrix.Rotate(turn.x, turn.y, turn.z, -turn.angle);
            geometry.UpdateBounds();
            const bool culling = m_state.cullingEnabled;
            m_state.cullingEnabled = false;
            _VisitChildren(geometry, geometry.GetChildrenField(), true);
            m_state.cullingEnabled = culling;
        }
    // The avatar keeps the camera's pose in world coordinates; the view matrix carries world to eye.
    if (!avatar)
        return;
    Vec3<float> position;
    Rotation4<float> orientation;
    avatar->GetWorldPosition(position, orientation);
    if (orientation.angle != 0.0f) {
        const Rotation4<float> inverse(orientation.x, orientation.y, orientation.z, -orientation.angle);
        m_state.matrix.Rotate(inverse);
        m_state.rotation = Quaternion<float>(inverse) * m_state.rotation;
    }
    m_state.matrix.Translate(-position.x, -position.y, -position.z);
}

void OpenGLPreprocessVisitor::_SetupProjection(ViewpointBase* viewpoint, OpenGLScene3D& scene, float visibilityLimit,
                                               int32_t width, int32_t height, float collisionDistance,
                                               const Vec3<float>& boxSize, const Vec3<float>& boxCenter) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    float nearDistance = 0.0f;
    float farDistance = visibilityLimit;
    if (visibilityLimit == 0.0f) {
        ComputeDepthRange(m_state.matrix, boxCenter, boxSize, nearDistance, farDistance);
        if (farDistance <= 0.0f)
            farDistance = 1.0f;
    }
    nearDistance = std::min(std::max(nearDistance, collisionDistance / 2.0f), farDistance / 1000.0f);
    ViewVolume& view = m_state.view;
    view.nearDistance = nearDistance;
    view.farDistance = farDistance;
    view.valid = true;

    if (const auto* ortho = dynamic_cast<const OrthoViewpoint*>(viewpoint)) {
        const std::vector<float>& extent = ortho->GetFieldOfViewField().GetValue();
        const float defaults[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        float bounds[4];
        for (size_t i = 0; i < 4; ++i)
            bounds[i] = i < extent.size() ? extent[i] : defaults[i];
        float left = bounds[0], bottom = bounds[1], right = bounds[2], top = bounds[3];
        const float t = (right - left) / static_cast<float>(width);
        const float u = (top - bottom) / static_cast<float>(height);
        if (t > u) {
            const float middle = (top + bottom) / 2.0f;
            top = middle + (top - middle) * t / u;
            bottom = middle + (bottom - middle) * t / u;
        } else if (u > t) {
            const float middle = (right + left) / 2.0f;
            right = middle + (right - middle) * u / t;
            left = middle + (left - middle) * u / t;
        }
        RenderProjection& projection = scene.projection;
        projection.orthographic = true;
        projection.left = left;
        projection.right = right;
        projection.bottom = bottom;
        projection.top = top;
        projection.nearDistance = nearDistance;
        projection.farDistance = farDistance;
        projection.matrix = MakeOrthoMatrix(left, right, bottom, top, nearDistance, farDistance);
        projection.matrix.Transpose();
        WalkSetPlane(view.leftPlane, -1.0f, 0.0f, left);
        WalkSetPlane(view.rightPlane, 1.0f, 0.0f, -right);
        WalkSetPlane(view.bottomPlane, -1.0f, 0.0f, bottom);
        WalkSetPlane(view.topPlane, 1.0f, 0.0f, -top);
        return;
    }
    float fieldOfView = BoundViewpoint(viewpoint).FieldOfView(kWalkDefaultFieldOfView);
    if (height > width)
        fieldOfView = 2.0f * std::atan(std::tan(fieldOfView / 2.0f) /
                                       (static_cast<float>(width) / static_cast<float>(height)));
    if (!m_useAutoFramerate)
        UpdateSmallObjectThreshold(fieldOfView, height);
    RenderProjection& projection = scene.projection;
    projection.SetPerspective(fieldOfView, static_cast<float>(width) / static_cast<float>(height), nearDistance,
                              farDistance);
    const float n = nearDistance;
    WalkSetPlane(view.leftPlane, -n, -projection.left, 0.0f);
    WalkSetPlane(view.rightPlane, n, projection.right, 0.0f);
    WalkSetPlane(view.bottomPlane, -n, -projection.bottom, 0.0f);
    WalkSetPlane(view.topPlane, n, projection.top, 0.0f);
}

void OpenGLPreprocessVisitor::UpdateSmallObjectThreshold(float fieldOfView, int32_t viewportHeight) {
    if (viewportHeight <= 0)
        return;
    m_smallObjectThreshold = std::tan(fieldOfView / 2.0f) * 2.0f * static_cast<float>(m_smallObjectPixelThreshold) /
                             static_cast<float>(viewportHeight);
}

float OpenGLPreprocessVisitor::ComputeDepthRange(const Matrix4<float>& matrix, const Vec3<float>& center,
                                                 const Vec3<float>& size, float& nearDistance, float& farDistance) {
    Vec3<float> eyeCenter = center;
    matrix.TransformPoint(eyeCenter);
    Vec3<float> eyeSize = size;
    matrix.TransformDirection(eyeSize);
    const float radius = std::sqrt(eyeSize.x * eyeSize.x + eyeSize.y * eyeSize.y + eyeSize.z * eyeSize.z) / 2.0f;
    farDistance = radius - eyeCenter.z;
    nearDistance = -eyeCenter.z - radius;
    return radius;
}

// --- Culling -----------------------------------------------------------------------------------

bool OpenGLPreprocessVisitor::IsCulled(const Vec3<float>& center, const Vec3<float>& size, uint64_t childCount) {
    if (m_state.mode2D)
        return false;
    if (childCount == 0 || (size.x == 0.0f && size.y == 0.0f && size.z == 0.0f))
        return true;
    int& flags = m_state.cullFlags;
    if ((flags & kCullInside) && m_smallObjectThreshold == 0.0f)
        return false;
    if (flags & kCullSingleChild) {
        if (childCount > 1)
            flags &= ~kCullSingleChild;
        return false;
    }
    if (childCount == 1)
        flags |= kCullSingleChild;

    const Matrix4<float>& m = m_state.matrix;
    Vec3<float> eye = center;
    m.TransformPoint(eye);
    // The box of the transformed box: each eye axis sums what the three local axes carry onto it.
    Vec3<float> extent;
    extent.x = std::fabs(size.x * m.e[0]) + std::fabs(size.y * m.e[4]) + std::fabs(size.z * m.e[8]);
    extent.y = std::fabs(size.x * m.e[1]) + std::fabs(size.y * m.e[5]) + std::fabs(size.z * m.e[9]);
    extent.z = std::fabs(size.x * m.e[2]) + std::fabs(size.y * m.e[6]) + std::fabs(size.z * m.e[10]);
    const float xs[2] = {eye.x - extent.x / 2.0f, eye.x + extent.x / 2.0f};
    const float ys[2] = {eye.y - extent.y / 2.0f, eye.y + extent.y / 2.0f};
    const float zs[2] = {eye.z - extent.z / 2.0f, eye.z + extent.z / 2.0f};
    const ViewVolume& view = m_state.view;

    if (!(flags & kCullInside) && view.valid) {
        const float nearest = -zs[1];
        const float farthest = -zs[0];
        if (nearest < view.nearDistance && farthest < view.nearDistance)
            return true;
        if (nearest > view.farDistance && farthest > view.farDistance)
            return true;
        bool anyOutside = false;
        auto outsideAtAll = [&anyOutside](const float plane[3], const float* across, const float* depths) {
            int positive = 0;
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    if (plane[0] * across[i] + plane[1] * depths[j] + plane[2] > 0.0f)
                        ++positive;
            anyOutside = anyOutside || positive > 0;
            return positive == 4;
        };
        if (outsideAtAll(view.leftPlane, xs, zs) || outsideAtAll(view.rightPlane, xs, zs))
            return true;
        if (outsideAtAll(view.bottomPlane, ys, zs) || outsideAtAll(view.topPlane, ys, zs))
            return true;
        if (!anyOutside && nearest >= view.nearDistance && farthest <= view.farDistance)
            flags |= kCullInside;
    }

    const float threshold = m_smallObjectThreshold;
    if (threshold > 0.0f) {
        m_sizeRatio = 10.0f;
        if (-eye.z > view.farDistance / 10.0f || !m_useCullingSafeZone) {
            const float nearSide = zs[1];
            if (nearSide < 0.0f) {
                const float ratio =
                    std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z) / -nearSide;
                m_sizeRatio = ratio;
                if (threshold > ratio)
                    return true;
            }
        }
    }
    return false;
}

bool OpenGLPreprocessVisitor::_Culled(const NodeBase& node, const Vec3<float>& center, const Vec3<float>& size,
                                      uint64_t count) {
    // A node whose box may be stale is walked untested, and so is a subtree marked never to be culled:
    // a light placed off screen still lights what is on it.
    if (!m_state.cullingEnabled || node.HasFlag(NodeBase::kChangeFlags | NodeBase::FlagPreprocess))
        return false;
    // Lights, sounds and other children without a box leave their group's box empty; such a group is
    // walked untested, or a Transform that only places a light would put it out.
    if (count > 0 && size.x == 0.0f && size.y == 0.0f && size.z == 0.0f && !dynamic_cast<const ShapeBase*>(&node))
        return false;
    const bool culled = IsCulled(center, size, count);
    if (culled)
        ++m_culledCount;
    return culled;
}

// --- Collecting --------------------------------------------------------------------------------

void OpenGLPreprocessVisitor::_SetRenderScene(OpenGLScene3D& scene) {
    m_state.renderScene = &scene;
    m_state.scene3D = &scene;
    m_state.scene2D = nullptr;
}

void OpenGLPreprocessVisitor::_SetRenderScene(OpenGLScene2D& scene) {
    m_state.renderScene = &scene;
    m_state.scene3D = nullptr;
    m_state.scene2D = &scene;
}

void OpenGLPreprocessVisitor::AddObject(const NodeBase& node) {
    const OpenGLObject object(&WalkMutable(node), m_state.matrix, WalkBoxCenter(node), m_state.staticFlag);
    if (m_state.lightScope)
        m_state.lightScope->objects.push_back(object);
    else if (auto* scene = m_state.scene3D)
        scene->objects.push_back(object);
}

void OpenGLPreprocessVisitor::Add2DObject(const NodeBase& node, bool transparent) {
    if (auto* scene = m_state.scene2D)
        scene->AddObject(std::make_unique<OpenGLObject>(&WalkMutable(node), m_state.matrix, WalkBoxCenter(node), false),
                         transparent);
}

void OpenGLPreprocessVisitor::AddTransparentObject(const NodeBase& node) {
    if (m_state.renderScene)
        m_state.renderScene->AddTransparentObject(&WalkMutable(node), WalkBoxCenter(node), m_state.matrix,
                                                  m_state.lightScope, m_state.staticFlag ? 1 : 0, 0.0f);
}

void OpenGLPreprocessVisitor::AddTransparentObjectAt(const NodeBase& node, const Matrix4<float>& matrix) {
    if (m_state.renderScene)
        m_state.renderScene->AddTransparentObject(&WalkMutable(node), Vec3<float>(), matrix, m_state.lightScope,
                                                  m_state.staticFlag ? 1 : 0, 0.0f);
}

void OpenGLPreprocessVisitor::BeginLightScope() {
    OpenGLScene3DBase* parent = m_state.lightScope;
    if (!parent)
        parent = m_state.scene3D;
    if (parent)
        m_state.lightScope = parent->CreateSubScene();
}

void OpenGLPreprocessVisitor::EndLightScope() {
    if (m_state.lightScope)
        m_state.lightScope = dynamic_cast<OpenGLSubScene3D*>(m_state.lightScope->parent);
}

void OpenGLPreprocessVisitor::_CollectShape(const NodeBase& collected, const Vec3<float>& point, float sortOffset,
                                            bool transparentSorting, bool occlusionAllowed) {
    if (m_state.mode2D) {
        Add2DObject(collected, m_transparent);
        return;
    }
    if (transparentSorting) {
        if (m_state.renderScene)
            m_state.renderScene->AddTransparentObject(&WalkMutable(collected), point, m_state.matrix,
                                                      m_state.lightScope, m_state.staticFlag ? 1 : 0, sortOffset);
        return;
    }
    auto* scene = m_state.scene3D;
    const Shape* shape = occlusionAllowed ? static_cast<const Shape*>(&collected) : nullptr;
    if (shape && scene && !m_state.lightScope && m_state.occlusionEnabled &&
        m_vertexCount > static_cast<uint64_t>(std::max(m_occlusionVertexThreshold, 0)) &&
        m_occlusionSizeThreshold > m_sizeRatio) {
        int32_t& countdown = WalkMutable(*shape).occlusionCountdown;
        if (countdown <= 0) {
            scene->occlusionObjects.push_back(
                std::make_unique<OpenGLObject>(&WalkMutable(collected), m_state.matrix, point, m_state.staticFlag));
            return;
        }
        --countdown;
    }
    const OpenGLObject object(&WalkMutable(collected), m_state.matrix, point, m_state.staticFlag);
    if (m_state.lightScope)
        m_state.lightScope->objects.push_back(object);
    else if (auto* base = m_state.scene3D)
        base->objects.push_back(object);
}

// --- Shapes and appearance -----------------------------------------------------------------------

void OpenGLPreprocessVisitor::ConstVisit(const Shape& node) {
    const WalkCullFlagsGuard flags(m_state.cullFlags);
    const Vec3<float> center = WalkBoxCenter(node);
    if (_Culled(node, center, WalkBoxSize(node), 1))
        return;
    m_transparent = false;
    m_sizeRatio = 0.0f;
    m_vertexCount = 0;
    _VisitNode(node.GetAppearanceField().GetNode());
    _VisitNode(node.GetGeometryField().GetNode());
    if (m_skipShape) {
        m_skipShape = false;
        return;
    }
    _CollectShape(node, center, 0.0f, m_transparent, true);
}

void OpenGLPreprocessVisitor::ConstVisit(const RenderShape& node) {
    const auto* shape = dynamic_cast<const Shape*>(ResolveProtoInstance(node.shape.GetNode()));
    if (!shape)
        return;
    const WalkCullFlagsGuard flags(m_state.cullFlags);
    const Vec3<float> center = WalkBoxCenter(node);
    if (_Culled(node, center, WalkBoxSize(node), 1))
        return;
    m_transparent = false;
    m_sizeRatio = 0.0f;
    m_vertexCount = 0;
    _VisitNode(shape->GetAppearanceField().GetNode());
    _VisitNode(shape->GetGeometryField().GetNode());
    if (m_skipShape) {
        m_skipShape = false;
        return;
    }
    const Vec3<float> point = node.autoSortPosition.GetValue() ? center : node.sortPosition.GetValue();
    _CollectShape(node, point, node.sortOffset.GetValue(), node.transparencySorting.GetValue(), false);
}

void OpenGLPreprocessVisitor::ConstVisit(const ParticleSystem& node) {
    // A disabled system is hidden and frozen.
    if (!node.enabled.GetValue())
        return;
    const WalkCullFlagsGuard flags(m_state.cullFlags);
    // Only a fixed box can be culled: a box that follows the particles is empty until the system has
    // advanced, and only a system about to be drawn advances.
    if (node.HasFixedBBox() && _Culled(node, WalkBoxCenter(node), WalkBoxSize(node), 1))
        return;
    // Once per drawn frame, however often the system is met.
    WalkMutable(node).AdvanceForDrawing();
    const Vec3<float> center = WalkBoxCenter(node);
    m_transparent = false;
    m_sizeRatio = 0.0f;
    m_vertexCount = 0;
    const auto* appearance =
        dynamic_cast<const Appearance*>(ResolveProtoInstance(node.GetAppearanceField().GetNode()));
    _VisitNode(appearance);
    // Particles coloured by a ramp with alpha blend, unless a material gives the colour.
    const NodeBase* ramp = ResolveProtoInstance(node.colorRamp.GetNode());
    if (ramp && ramp->GetNodeType() == NodeTypeColorRGBA && !(appearance && appearance->material.GetNode()))
        m_transparent = true;
    _CollectShape(node, center, 0.0f, m_transparent, false);
}

void OpenGLPreprocessVisitor::ConstVisit(const Appearance& node) {
    // The drawing side builds the shader programs; the textures their fields sample are prepared here like
    // any other, so that a texture drawn by the renderer (a shadow map, a mirror) is drawn for a shader too.
    for (uint64_t i = 0; i < node.shaders.GetCount(); ++i) {
        const NodeBase* shader = ResolveProtoInstance(node.shaders.GetNode(i));
        const std::vector<const NodeBase*>* textures = nullptr;
        if (const auto* composed = dynamic_cast<const ComposedShader*>(shader)) {
            if (const auto* cache = dynamic_cast<const ComposedShaderRenderCacheOpenGL*>(composed->GetRenderCache()))
                textures = &cache->GetTextures();
        } else if (const auto* program = dynamic_cast<const ProgramShader*>(shader)) {
            if (const auto* cache = dynamic_cast<const ProgramShaderRenderCacheOpenGL*>(program->GetRenderCache()))
                textures = &cache->GetTextures();
        }
        if (!textures)
            continue;
        const size_t units = static_cast<size_t>(std::max(m_engine ? m_engine->GetMaxCombinedTextureImageUnits() : 0, 0));
        for (size_t unit = 0; unit < textures->size() && unit < units; ++unit)
            _VisitNode((*textures)[unit]);
        // A shader decides its own transparency; its textures do not.
        if (shader->GetNodeType() == NodeTypeComposedShader)
            m_transparent = false;
    }
    _VisitNode(node.material.GetNode());
    _VisitNode(node.texture.GetNode());
}

void OpenGLPreprocessVisitor::ConstVisit(const Material& node) {
    if (node.transparency.GetValue() != 0.0f)
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const TwoSidedMaterial& node) {
    if (node.transparency.GetValue() != 0.0f || node.backTransparency.GetValue() != 0.0f)
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const PixelTexture& node) {
    const int32_t components = node.image.GetValue().GetComponents();
    if (components == 2 || components == 4)
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const GeometryBase& node) {
    const char* countField = nullptr;
    switch (node.GetNodeType()) {
    case NodeTypeIndexedFaceSet:
        countField = "coordIndex";
        break;
    case NodeTypeIndexedTriangleSet:
    case NodeTypeIndexedTriangleFanSet:
    case NodeTypeIndexedTriangleStripSet:
    case NodeTypeIndexedQuadSet:
    case NodeTypeIndexedPatchSet:
        countField = "index";
        break;
    case NodeTypeElevationGrid:
    case NodeTypeGeoElevationGrid:
        countField = "height";
        break;
    case NodeTypeIndexedLineSet:
    case NodeTypeIndexedLineSetAdjacency:
    case NodeTypeTriangleSet:
    case NodeTypeTriangleFanSet:
    case NodeTypeTriangleStripSet:
    case NodeTypeQuadSet:
    case NodeTypePatchSet:
    case NodeTypePointSet:
    case NodeTypeLineSet:
        break;
    default:
        // Only the vertex-list geometries carry per-vertex colours.
        return;
    }
    const uint16_t colorIndex = node.GetFieldIndex("color");
    if (colorIndex != kNoFieldIndex)
        if (const auto* color = dynamic_cast<const SFGenericNode*>(WalkMutable(node).GetField(colorIndex)))
            if (const NodeBase* colorNode = WalkResolvedNode(*color))
                if (colorNode->GetNodeType() == NodeTypeColorRGBA)
                    m_transparent = true;
    if (countField)
        m_vertexCount = WalkListLength(node, countField);
}

void OpenGLPreprocessVisitor::ConstVisit(const LoadSensor& node) {
    WalkMutable(node).Update();
}

// --- Lights and scoped nodes ---------------------------------------------------------------------

void OpenGLPreprocessVisitor::ConstVisit(const LightBase& node) {
    LightBase& light = WalkMutable(node);
    if (!light.GetOnField().GetValue() || m_state.mode2D)
        return;
    _CollectLight(node, light.GetGlobalField().GetValue());
}

void OpenGLPreprocessVisitor::_CollectLight(const NodeBase& light, bool global) {
    const OpenGLLight record(&WalkMutable(light), m_state.matrix, WalkBoxCenter(light));
    if (global) {
        if (auto* scene = m_state.scene3D)
            scene->lights.push_back(record);
    } else if (m_state.lightScope) {
        m_state.lightScope->lights.push_back(record);
    }
}

void OpenGLPreprocessVisitor::ConstVisit(const ClipPlane& node) {
    if (m_state.mode2D || !node.enabled.GetValue() || !m_state.lightScope)
        return;
    m_state.lightScope->scopeObjects.push_back(
        std::make_unique<OpenGLObject>(&WalkMutable(node), m_state.matrix, WalkBoxCenter(node), false));
}

void OpenGLPreprocessVisitor::ConstVisit(const LocalFog& node) {
    if (m_state.lightScope && node.enabled.GetValue())
        m_state.lightScope->fog = &WalkMutable(node);
}

// --- Grouping nodes ------------------------------------------------------------------------------

void OpenGLPreprocessVisitor::_VisitNode(const NodeBase* node) {
    if (node)
        node->ConstAccept(*this);
}

void OpenGLPreprocessVisitor::_CountGroup() {
    if (m_engine && m_engine->GetStatistics().enabled)
        ++m_engine->GetStatistics().groupsVisited;
}

void OpenGLPreprocessVisitor::_VisitChildren(const NodeBase& group, const MFGenericNode& children, bool useFilter) {
    if (useFilter && !m_nameFilter.empty()) {
        const bool named = group.GetNameId() >= 0 && m_nameFilter.count(group.GetName()) != 0;
        if (named != m_filterIncludes)
            return;
    }
    const GroupInterface* scoped = group.GetGroupInterface();
    const bool scope = !m_state.mode2D && scoped && scoped->GetScopedNodeCount() > 0;
    OpenGLSubScene3D* outerScope = m_state.lightScope;
    if (scope)
        BeginLightScope();
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        _VisitNode(children.GetNode(i));
    if (scope) {
        EndLightScope();
        m_state.lightScope = outerScope;
    }
    if (useFilter)
        _CountGroup();
}

void OpenGLPreprocessVisitor::_VisitChildren2D(const NodeBase& group, const MFGenericNode& children) {
    _VisitChildren(group, children, false);
    _CountGroup();
}

void OpenGLPreprocessVisitor::ConstVisit(const Group3DBase& node) {
    const MFGenericNode& children = node.GetChildrenField();
    StateGuard guard(*this);
    if (_Culled(node, WalkBoxCenter(node), WalkBoxSize(node), children.GetCount()))
        return;
    _VisitChildren(node, children, true);
}

void OpenGLPreprocessVisitor::ConstVisit(const Group2DBase& node) {
    StateGuard guard(*this);
    _VisitChildren2D(node, node.GetChildrenField());
}

template <class T> void OpenGLPreprocessVisitor::_VisitTransformed(const T& node) {
    const MFGenericNode& children = node.GetChildrenField();
    StateGuard guard(*this);
    if (_Culled(node, WalkBoxCenter(node), WalkBoxSize(node), children.GetCount()))
        return;
    m_state.matrix.MultLeft(node.GetLocalMatrix());
    const Rotation4<float>& rotation = node.rotation.GetValue();
    if (rotation.angle != 0.0f)
        m_state.rotation = Quaternion<float>(rotation) * m_state.rotation;
    _VisitChildren(node, children, true);
}

void OpenGLPreprocessVisitor::ConstVisit(const Transform& node) {
    _VisitTransformed(node);
}

template <class T> void OpenGLPreprocessVisitor::_VisitCollidable(const T& node) {
    const NodeBase* held = ResolveProtoInstance(node.GetHeldNode());
    if (!held)
        return;
    StateGuard guard(*this);
    if (_Culled(node, WalkBoxCenter(node), WalkBoxSize(node), 1))
        return;
    m_state.matrix.MultLeft(node.GetPoseMatrix());
    const Rotation4<float>& rotation = node.GetRotationValue();
    if (rotation.angle != 0.0f)
        m_state.rotation = Quaternion<float>(rotation) * m_state.rotation;
    _VisitNode(held);
}

void OpenGLPreprocessVisitor::ConstVisit(const CollidableShape& node) {
    _VisitCollidable(node);
}

void OpenGLPreprocessVisitor::ConstVisit(const CollidableOffset& node) {
    _VisitCollidable(node);
}

void OpenGLPreprocessVisitor::ConstVisit(const GeoTransform& node) {
    _VisitTransformed(node);
}

void OpenGLPreprocessVisitor::ConstVisit(const GeoLocation& node) {
    GeoLocation& location = WalkMutable(node);
    const MFGenericNode& children = node.GetChildrenField();
    StateGuard guard(*this);
    if (_Culled(node, WalkBoxCenter(node), WalkBoxSize(node), children.GetCount()))
        return;
    m_state.matrix.MultLeft(location.GetLocalMatrix());
    // Composed as for a Transform holding a Transform: the origin rotation is the outer one.
    for (const Rotation4<float>& rotation : {location.GetOriginRotation(), location.GetRotation()})
        if (rotation.angle != 0.0f)
            m_state.rotation = Quaternion<float>(rotation) * m_state.rotation;
    _VisitChildren(node, children, true);
}

void OpenGLPreprocessVisitor::ConstVisit(const GeoLOD& node) {
    GeoLOD& lod = WalkMutable(node);
    // The distance is measured in the GeoOrigin's turned frame; the levels are walked in the node's own.
    const Matrix4<float> matrix = m_state.matrix;
    const Rotation4<float> originRotation = lod.GetOriginRotation();
    if (originRotation.angle != 0.0f)
        m_state.matrix.Rotate(originRotation);
    const int32_t level = ShowGeoLODLevel(lod, lod.GetCenter(), lod.range.GetValue());
    m_state.matrix = matrix;
    if (level == 0) {
        lod.LoadChildren();
        for (int tile = 0; tile < GeoLOD::kTileCount; ++tile) {
            const MFGenericNode& nodes = lod.GetTiles(tile);
            for (uint64_t i = 0; i < nodes.GetCount(); ++i)
                _VisitNode(nodes.GetNode(i));
        }
        return;
    }
    for (uint64_t i = 0; i < lod.rootNode.GetCount(); ++i)
        _VisitNode(lod.rootNode.GetNode(i));
}

void OpenGLPreprocessVisitor::ConstVisit(const CADPart& node) {
    _VisitTransformed(node);
}

void OpenGLPreprocessVisitor::ConstVisit(const Billboard& node) {
    BillboardRenderCache& cache = WalkCacheOf<BillboardRenderCache>(WalkMutable(node));
    StateGuard guard(*this);
    Matrix4<float> inverse = m_state.matrix;
    inverse.Invert();
    Vec3<float> viewer;
    inverse.TransformPoint(viewer);
    const Vec3<float> axis = node.axisOfRotation.GetValue();
    if (axis.x != 0.0f || axis.y != 0.0f || axis.z != 0.0f) {
        Vec3<float> side(axis.y * viewer.z - axis.z * viewer.y, axis.z * viewer.x - axis.x * viewer.z,
                         axis.x * viewer.y - axis.y * viewer.x);
        const float length = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
        float angle = 0.0f;
        if (length > 0.0f) {
            side = Vec3<float>(side.x / length, side.y / length, side.z / length);
            if (side.z != 0.0f)
                angle = std::acos(std::clamp(side.z, -1.0f, 1.0f)) - kWalkPi / 2.0f;
            if (viewer.z < 0.0f)
                angle = kWalkPi - angle;
        }
        if (angle != 0.0f)
            m_state.matrix.Rotate(axis.x, axis.y, axis.z, angle);
        const float axisLength = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        const float s = std::sin(angle / 2.0f) / axisLength;
        cache.rotation = Quaternion<float>(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
    } else {
        const float length = std::sqrt(viewer.x * viewer.x + viewer.y * viewer.y + viewer.z * viewer.z);
        Quaternion<float> first(0.0f, 0.0f, 0.0f, 1.0f);
        Quaternion<float> second(0.0f, 0.0f, 0.0f, 1.0f);
        if (length > 0.0f) {
            const Vec3<float> toViewer(viewer.x / length, viewer.y / length, viewer.z / length);
            Rotation4<float> turn;
            Rotation4<float>::FromVectors(turn, Vec3<float>(0.0f, 0.0f, 1.0f), toViewer);
            m_state.matrix.Rotate(turn);
            first = Quaternion<float>(turn);
            Vec3<float> up(0.0f, 1.0f, 0.0f);
            inverse.TransformDirection(up);
            const Rotation4<float> back(turn.x, turn.y, turn.z, -turn.angle);
            MakeRotationMatrix(back.Axis(), back.angle).TransformDirection(up);
            up.z = 0.0f;
            Rotation4<float> roll(0.0f, 0.0f, 1.0f, 0.0f);
            if (std::fabs(up.x) > 0.001f) {
                const float upLength = std::sqrt(up.x * up.x + up.y * up.y);
                up = Vec3<float>(up.x / upLength, up.y / upLength, 0.0f);
                if (up.y > -0.99999f && up.y < 0.99999f)
                    roll = Rotation4<float>(0.0f, 0.0f, up.x >= 0.0f ? -1.0f : 1.0f, std::acos(up.y));
            } else if (up.y < 0.0f) {
                roll = Rotation4<float>(0.0f, 0.0f, 1.0f, 3.14159f);
            }
            if (roll.angle != 0.0f) {
                m_state.matrix.Rotate(roll);
                second = Quaternion<float>(roll);
            }
        }
        cache.rotation = first * second;
    }
    _VisitChildren(node, node.GetChildrenField(), true);
}

void OpenGLPreprocessVisitor::ConstVisit(const Collision& node) {
    StateGuard guard(*this);
    _VisitChildren(node, node.GetChildrenField(), true);
}

void OpenGLPreprocessVisitor::ConstVisit(const Switch& node) {
    StateGuard guard(*this);
    if (m_state.renderAll) {
        const MFGenericNode& children = node.GetChildrenField();
        for (uint64_t i = 0; i < children.GetCount(); ++i)
            _VisitNode(children.GetNode(i));
        return;
    }
    _VisitNode(node.GetChosenChild());
}

void OpenGLPreprocessVisitor::ConstVisit(const LOD& node) {
    const MFGenericNode& children = node.GetChildrenField();
    if (children.GetCount() == 0)
        return;
    StateGuard guard(*this);
    if (m_state.renderAll) {
        for (uint64_t i = 0; i < children.GetCount(); ++i)
            _VisitNode(children.GetNode(i));
        return;
    }
    if (node.range.GetValue().empty() && !m_autoLodStepDone) {
        m_autoLodStepDone = true;
        const float frameTime = m_registry->GetFrameTime();
        if (frameTime > 0.0f)
            m_autoLodLevel = static_cast<uint64_t>(
                LOD::AdjustPerformanceLevel(static_cast<int32_t>(m_autoLodLevel), 1.0f / frameTime));
    }
    Matrix4<float> inverse = m_state.matrix;
    inverse.Invert();
    Vec3<float> viewer;
    inverse.TransformPoint(viewer);
    int32_t level = node.ChooseLevel(viewer, static_cast<int32_t>(m_autoLodLevel));
    if (level < 0)
        return;
    level = _ReadyLodLevel(WalkMutable(node), level);
    if (level < 0)
        return;
    WalkMutable(node).ShowLevel(level);
    _VisitNode(children.GetNode(static_cast<uint64_t>(level)));
}

int32_t OpenGLPreprocessVisitor::ShowGeoLODLevel(NodeBase& geoLOD, const Vec3<float>& center, float range) {
    const int32_t level = GeoLODLevelFor(m_state.matrix, center, range);
    SetGeoLODLevel(geoLOD, level);
    return level;
}

int32_t OpenGLPreprocessVisitor::_ReadyLodLevel(LOD& node, int32_t level) {
    const uint8_t state = node.GetLevelState(level);
    if (state == LOD::LevelReady)
        return level;
    NodeBase* child = node.GetChildrenField().GetNode(static_cast<uint64_t>(level));
    if (!child) {
        node.SetLevelState(level, LOD::LevelReady);
        return level;
    }
    if (state == LOD::LevelNone)
        node.SetLevelState(level, LOD::LevelBuilding);
    bool built = m_cacheBuilder->TakeFinished(child);
    if (!built && !m_cacheBuilder->IsQueued(child)) {
        // First sight of the level, or its queue entry was dropped: the builder takes it now, and outside
        // a drain builds it at once.
        m_cacheBuilder->Enqueue(child);
        built = m_cacheBuilder->TakeFinished(child);
    }
    if (built) {
        node.SetLevelState(level, LOD::LevelReady);
        return level;
    }
    // Until it is built a coarser level that is ready stands in.
    return node.FindReadyLevel(level);
}

void OpenGLPreprocessVisitor::ConstVisit(const OrderedGroup& node) {
    StateGuard guard(*this);
    if (node.order.GetValue().empty()) {
        _VisitChildren(node, node.GetChildrenField(), true);
        return;
    }
    WalkCacheOf<OrderedGroupRenderCache>(WalkMutable(node)).Prepare(node.order.GetValue());
    for (NodeBase* child : node.GetDrawOrder())
        _VisitNode(child);
}

void OpenGLPreprocessVisitor::ConstVisit(const CADLayer& node) {
    const MFGenericNode& children = node.GetChildrenField();
    StateGuard guard(*this);
    if (_Culled(node, WalkBoxCenter(node), WalkBoxSize(node), children.GetCount()))
        return;
    const GroupInterface* scoped = node.GetGroupInterface();
    const bool scope = !m_state.mode2D && scoped && scoped->GetScopedNodeCount() > 0;
    if (scope)
        BeginLightScope();
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        if (node.IsShown(i))
            _VisitNode(children.GetNode(i));
}

// The group nodes do not tell their cache when their children change, so the group's scene is filled again
// each frame rather than kept with nodes that may be gone.
void OpenGLPreprocessVisitor::_WalkIntoGroupScene(const NodeBase& group, OpenGLScene3D& scene,
                                                  const MFGenericNode& children) {
    AddObject(group);
    scene.Clear();
    _SetRenderScene(scene);
    m_state.lightScope = nullptr;
    m_state.matrix.MakeIdentity();
    m_state.staticFlag = true;
    // The content lies in the group's own coordinates, not the eye's: the view volume says nothing of it.
    m_state.cullingEnabled = false;
    m_state.occlusionEnabled = false;
    _VisitChildren(group, children, false);
}

void OpenGLPreprocessVisitor::ConstVisit(const StaticGroup& node) {
    if (m_state.mode2D)
        return;
    StateGuard guard(*this);
    if (!node.useDisplayList.GetValue()) {
        m_state.staticFlag = true;
        _VisitChildren(node, node.children, false);
        return;
    }
    auto* cache = &WalkCacheOf<StaticGroupRenderCacheOpenGL>(WalkMutable(node));
    cache->filled = true;
    _WalkIntoGroupScene(node, cache->scene, node.children);
}

void OpenGLPreprocessVisitor::ConstVisit(const RenderGroup& node) {
    if (m_state.mode2D)
        return;
    StateGuard guard(*this);
    auto* cache = &WalkCacheOf<RenderGroupRenderCacheOpenGL>(WalkMutable(node));
    cache->filled = true;
    _WalkIntoGroupScene(node, cache->scene, node.GetChildrenField());
}

void OpenGLPreprocessVisitor::ConstVisit(const Inline& node) {
    // Loading belongs to the cache builder; the walk shows what has been attached.
    Inline& embedded = WalkMutable(node);
    if (!node.GetLoad()) {
        // Switched off with freeCacheOnly: the content stays, its GPU memory goes until it is shown again.
        if (node.freeCacheOnly.GetValue() && node.GetState() == Inline::StateInUse) {
            FreeCacheVisitor(m_registry).Free(node);
            embedded.SetState(Inline::StateCachesFreed);
        }
        return;
    }
    if (node.GetState() == Inline::StateCachesFreed)
        embedded.SetState(Inline::StateInUse);
    if (!node.IsLoaded()) {
        m_cacheBuilder->Enqueue(&embedded);
        return;
    }
    if (node.GetState() != Inline::StateInUse)
        return;
    StateGuard guard(*this);
    _VisitChildren(node, node.GetContent(), false);
    _CountGroup();
}

// --- Layers --------------------------------------------------------------------------------------

void OpenGLPreprocessVisitor::ConstVisit(const LayerSet& node) {
    if (RootNode* root = dynamic_cast<RootNode*>(node.GetRootContext(false)))
        root->SetLayerSet(&WalkMutable(node));
    auto& cache = WalkCacheOf<LayerSetRenderCacheOpenGL>(WalkMutable(node));
    // Only this frame's scene: the one a LayerSet stands in for may be gone by the next.
    cache.enclosing = nullptr;
    StateGuard guard(*this);
    if (!m_state.mode2D) {
        // A LayerSet stands in for the scene its walk started; anywhere else (inside a layer) it has no place.
        const std::deque<OpenGLRenderScene*>& queue = m_engine->GetQueue();
        if (queue.empty() || queue.back() != m_state.renderScene)
            return;
        m_engine->RemoveLastQueued();
        cache.enclosing = m_state.renderScene;
        OpenGLScene2D& scene2D = cache.scene;
        scene2D.Clear();
        scene2D.inUse = true;
        m_engine->QueueBack(&scene2D);
        _SetRenderScene(scene2D);
        m_state.mode2D = true;
        const float width = static_cast<float>(std::max(m_state.scene ? m_state.scene->GetViewportWidth() : 1, 1));
        const float height = static_cast<float>(std::max(m_state.scene ? m_state.scene->GetViewportHeight() : 1, 1));
        m_state.halfWidth = 1.0f;
        m_state.halfHeight = height / width;
        scene2D.right = 1.0f;
        scene2D.left = -1.0f;
        scene2D.top = height / width;
        scene2D.bottom = -(height / width);
        m_state.matrix.MakeIdentity();
        m_state.rotation = Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f);
    }
    bool zero = false;
    const MFGenericNode& layers = WalkMutable(node).GetLayersField();
    for (int32_t k : WalkMutable(node).GetOrderField().GetValue()) {
        if (k == 0) {
            Add2DObject(node, false);
            zero = true;
        } else if (k > 0 && static_cast<uint64_t>(k) <= layers.GetCount()) {
            _VisitNode(layers.GetNode(static_cast<uint64_t>(k - 1)));
        }
    }
    cache.layer0Listed = zero;
    if (!zero)
        Add2DObject(node, false);
}

void OpenGLPreprocessVisitor::_Walk3DLayer(const NodeBase& layer, LayerRenderCacheOpenGL& scenes, SceneBase* layerScene,
                                           const MFGenericNode& children, bool withEnvironment) {
    Add2DObject(layer, false);
    const int32_t windowWidth = m_state.scene ? m_state.scene->GetViewportWidth() : 0;
    const int32_t windowHeight = m_state.scene ? m_state.scene->GetViewportHeight() : 0;
    const auto& layerBase = static_cast<const LayerBase&>(layer);
    const auto* viewport = dynamic_cast<const Viewport*>(ResolveProtoInstance(layerBase.GetViewportField().GetNode()));
    // The same rectangle the pointer is measured against.
    const Viewport::Rectangle rectangle =
        viewport ? viewport->GetRectangle(windowWidth, windowHeight) : Viewport::Rectangle{0, 0, windowWidth, windowHeight};
    scenes.rectangle = {rectangle.x, rectangle.y, rectangle.width, rectangle.height};
    if (!layerScene)
        return;
    StateGuard guard(*this);
    const int32_t width = scenes.rectangle.width;
    const int32_t height = scenes.rectangle.height;
    layerScene->SetViewport(scenes.rectangle.x, scenes.rectangle.y, width, height);
    m_state.scene = layerScene;
    m_state.mode2D = false;
    OpenGLScene3D& scene3D = scenes.scene;
    scene3D.Clear();
    scene3D.inUse = true;
    _SetRenderScene(scene3D);
    m_state.lightScope = nullptr;
    m_state.cullFlags = 0;
    _SetHalfExtents(width, height);
    m_state.rotation = Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f);
    m_state.matrix.MakeIdentity();
    WalkMutable(layer).UpdateBounds();
    float avatarSize[3] = {kWalkAvatarSize[0], kWalkAvatarSize[1], kWalkAvatarSize[2]};
    float visibilityLimit = 0.0f;
    if (NavigationInfoBase* info = layerScene->GetBoundNavigationInfo()) {
        visibilityLimit = _ApplyNavigationInfo(info, avatarSize);
        scenes.headlight = info->GetHeadlightField().GetValue();
    }
    ViewpointBase* viewpoint = layerScene->GetBoundViewpoint();
    _SetupView(layerScene->GetAvatar(), layerScene->GetBoundNavigationInfo());
    _SetupProjection(viewpoint, scene3D, visibilityLimit, width, height, avatarSize[0], WalkBoxSize(layer),
                     WalkBoxCenter(layer));
    scene3D.renderMode = static_cast<uint8_t>(layerScene->GetRenderMode());
    scene3D.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(scene3D.viewerOrientation);
    scene3D.headlight = scenes.headlight;
    if (withEnvironment) {
        const StackHandler& stacks = static_cast<const Layer&>(layer).GetStackHandler();
        scene3D.background = stacks.GetTop(StackHandler::Backgrounds);
        scene3D.fog = stacks.GetTop(StackHandler::Fogs);
        if (m_worldJustActivated && !viewpoint)
            if (SceneManagerBase* manager = m_registry->GetSceneManager())
                if (AvatarBase* avatar = layerScene->GetAvatar())
                    manager->ResetView(avatar);
    }
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        _VisitNode(children.GetNode(i));
    if (viewport)
        _VisitNode(viewport);
}

void OpenGLPreprocessVisitor::ConstVisit(const Layer& node) {
    Layer& layer = WalkMutable(node);
    auto& cache = WalkCacheOf<LayerRenderCacheOpenGL>(layer);
    _Walk3DLayer(node, cache, layer.GetScene(), layer.GetChildrenField(), true);
}

void OpenGLPreprocessVisitor::ConstVisit(const LayoutLayer& node) {
    LayoutLayer& layer = WalkMutable(node);
    auto& cache = WalkCacheOf<LayerRenderCacheOpenGL>(layer);
    _Walk3DLayer(node, cache, layer.GetScene(), layer.GetChildrenField(), false);
}

void OpenGLPreprocessVisitor::_PlaceLayer2D(const NodeBase&, float sizeX, float sizeY, int32_t rect[4],
                                            float& rotation) {
    // Measure the parent's rotation about z and take it out of the matrix: layers are placed upright.
    Matrix4<float> inverse = m_state.matrix;
    inverse.Invert();
    Vec3<float> up(0.0f, 1.0f, 0.0f);
    inverse.TransformDirection(up);
    const float length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    float measured = 0.0f;
    if (length > 0.0f) {
        const float cosine = up.y / length;
        if (cosine >= -1.0f && cosine <= 1.0f)
            measured = up.x > 0.0f ? std::acos(cosine) : -std::acos(cosine);
    }
    rotation = 0.0f;
    if (measured != 0.0f) {
        m_state.matrix.Rotate(0.0f, 0.0f, 1.0f, -measured);
        rotation = -measured;
    }
    const float w = sizeX > 0.0f ? sizeX : 1.0f;
    const float h = sizeY > 0.0f ? sizeY : 1.0f;
    Vec3<float> low(-w / 2.0f, -h / 2.0f, 0.0f);
    Vec3<float> high(w / 2.0f, h / 2.0f, 0.0f);
    m_state.matrix.TransformPoint(low);
    m_state.matrix.TransformPoint(high);
    const float width = static_cast<float>(m_state.scene ? m_state.scene->GetViewportWidth() : 0);
    const float height = static_cast<float>(m_state.scene ? m_state.scene->GetViewportHeight() : 0);
    const float ex = m_state.halfWidth, ey = m_state.halfHeight;
    auto pixelX = [&](float x) { return static_cast<int32_t>((ex + x) * width / (2.0f * ex)); };
    auto pixelY = [&](float y) { return static_cast<int32_t>((ey + y) * height / (2.0f * ey)); };
    rect[0] = pixelX(std::min(low.x, high.x));
    rect[2] = pixelX(std::max(low.x, high.x));
    rect[1] = pixelY(std::min(low.y, high.y));
    rect[3] = pixelY(std::max(low.y, high.y));
    if (sizeX <= 0.0f) {
        rect[0] = 0;
        rect[2] = static_cast<int32_t>(width);
    }
    if (sizeY <= 0.0f) {
        rect[1] = 0;
        rect[3] = static_cast<int32_t>(height);
    }
}

void OpenGLPreprocessVisitor::_SetHalfExtents(int32_t width, int32_t height) {
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    m_state.halfWidth = h < w ? 1.0f : w / h;
    m_state.halfHeight = h < w ? h / w : 1.0f;
}

template <class Cache>
SceneBase* OpenGLPreprocessVisitor::_EnterEmbeddedLayer(const NodeBase& node, Cache& cache,
                                                        SceneBase* layerScene, const Vec2<float>& size,
                                                        const int32_t rect[4], float rotation) {
    cache.undoneRotation = rotation;
    Add2DObject(node, false);
    const int32_t sceneX = m_state.scene ? m_state.scene->GetViewportX() : 0;
    const int32_t sceneY = m_state.scene ? m_state.scene->GetViewportY() : 0;
    cache.rectangle = {sceneX + rect[0], sceneY + rect[1], rect[2] - rect[0], rect[3] - rect[1]};
    cache.scaleX = size.x > 0.0f ? size.x : 1.0f;
    cache.scaleY = size.y > 0.0f ? size.y : 1.0f;
    if (!layerScene)
        return nullptr;
    layerScene->SetViewport(cache.rectangle.x, cache.rectangle.y, cache.rectangle.width,
                            cache.rectangle.height);
    m_state.scene = layerScene;
    return layerScene;
}

void OpenGLPreprocessVisitor::ConstVisit(const Layer2D& node) {
    if (!m_state.mode2D)
        return;
    Layer2D& layer = WalkMutable(node);
    auto* cache = &WalkCacheOf<Layer2DRenderCacheOpenGL>(layer);
    StateGuard guard(*this);
    const Vec2<float> size = node.size.GetValue();
    int32_t rect[4];
    float rotation = 0.0f;
    _PlaceLayer2D(node, size.x, size.y, rect, rotation);
    SceneBase* layerScene = _EnterEmbeddedLayer(node, *cache, layer.GetScene(), size, rect, rotation);
    if (!layerScene)
        return;
    OpenGLScene2D& scene2D = cache->scene;
    scene2D.Clear();
    scene2D.inUse = true;
    _SetRenderScene(scene2D);
    m_state.mode2D = true;
    m_state.lightScope = nullptr;
    _SetHalfExtents(cache->rectangle.width, cache->rectangle.height);
    m_state.matrix.MakeIdentity();
    layer.UpdateBounds();
    scene2D.right = m_state.halfWidth;
    scene2D.left = -m_state.halfWidth;
    scene2D.top = m_state.halfHeight;
    scene2D.bottom = -m_state.halfHeight;
    scene2D.background = node.background.GetNode();
    _VisitChildren2D(node, node.GetChildrenField());
}

void OpenGLPreprocessVisitor::ConstVisit(const Layer3D& node) {
    if (!m_state.mode2D)
        return;
    Layer3D& layer = WalkMutable(node);
    auto* cache = &WalkCacheOf<Layer3DRenderCacheOpenGL>(layer);
    StateGuard guard(*this);
    const Vec2<float> size = node.size.GetValue();
    int32_t rect[4];
    float rotation = 0.0f;
    _PlaceLayer2D(node, size.x, size.y, rect, rotation);
    const int32_t width = m_state.scene ? m_state.scene->GetViewportWidth() : 0;
    const int32_t height = m_state.scene ? m_state.scene->GetViewportHeight() : 0;
    if (rect[2] <= 0 || rect[0] >= width || rect[3] <= 0 || rect[1] >= height)
        return;
    SceneBase* layerScene = _EnterEmbeddedLayer(node, *cache, layer.GetScene(), size, rect, rotation);
    if (!layerScene)
        return;
    if (layerScene == m_registry->GetNavigationScene())
        m_mainSceneSeen = true;
    if (!m_first3DScene)
        m_first3DScene = layerScene;
    m_state.mode2D = false;
    OpenGLScene3D& scene3D = cache->scene;
    scene3D.Clear();
    scene3D.inUse = true;
    _SetRenderScene(scene3D);
    m_state.lightScope = nullptr;
    m_state.cullFlags = 0;
    _SetHalfExtents(cache->rectangle.width, cache->rectangle.height);
    m_state.rotation = Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f);
    m_state.matrix.MakeIdentity();
    layer.UpdateBounds();
    float avatarSize[3] = {kWalkAvatarSize[0], kWalkAvatarSize[1], kWalkAvatarSize[2]};
    float visibilityLimit = 0.0f;
    if (auto* info = dynamic_cast<NavigationInfoBase*>(ResolveProtoInstance(node.navigationInfo.GetNode()))) {
        visibilityLimit = _ApplyNavigationInfo(info, avatarSize);
        cache->headlight = info->GetHeadlightField().GetValue();
    }
    auto* viewpoint = dynamic_cast<ViewpointBase*>(ResolveProtoInstance(node.viewpoint.GetNode()));
    _SetupView(layer.GetAvatar(), dynamic_cast<NavigationInfoBase*>(ResolveProtoInstance(node.navigationInfo.GetNode())));
    _SetupProjection(viewpoint, scene3D, visibilityLimit, cache->rectangle.width, cache->rectangle.height,
                     avatarSize[0], WalkBoxSize(node), WalkBoxCenter(node));
    scene3D.renderMode = static_cast<uint8_t>(layerScene->GetRenderMode());
    scene3D.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(scene3D.viewerOrientation);
    scene3D.headlight = cache->headlight;
    scene3D.background = node.background.GetNode();
    if (m_worldJustActivated && !viewpoint)
        if (SceneManagerBase* manager = m_registry->GetSceneManager())
            if (AvatarBase* avatar = layer.GetAvatar())
                manager->ResetView(avatar);
    if (layer.TakeRenderAllFrame()) {
        m_state.cullingEnabled = false;
        m_state.renderAll = true;
    }
    _VisitChildren(node, node.GetChildrenField(), true);
}

// --- 2D grouping nodes ---------------------------------------------------------------------------

void OpenGLPreprocessVisitor::ConstVisit(const Transform2D& node) {
    StateGuard guard(*this);
    m_state.matrix.MultLeft(node.GetLocalMatrix());
    _VisitChildren2D(node, node.GetChildrenField());
}

void OpenGLPreprocessVisitor::ConstVisit(const Form& node) {
    Form& form = WalkMutable(node);
    if (!form.PrepareLayout() || !form.GetRenderCache())
        return;
    const std::vector<Vec2<float>>& offsets = form.GetRenderCache()->childOffsets;
    const MFGenericNode& children = node.GetChildrenField();
    for (uint64_t k = 0; k < children.GetCount(); ++k) {
        StateGuard guard(*this);
        if (k < offsets.size())
            m_state.matrix.Translate(offsets[k].x, offsets[k].y, 0.0f);
        _VisitNode(children.GetNode(k));
    }
}

// --- Shadows --------------------------------------------------------------------------------------

namespace {

// Each kind of shadow reports its first failure of a run, and only that one.
bool g_walkShadowFailureUnreported = true;
bool g_walkShadowTextureFailureUnreported = true;

// The boxes of a scene's collected shapes in the coordinates `eyeToFit` leads to.
std::vector<ShadowMap::Box> WalkObjectBoxes(const OpenGLScene3D& scene, const Matrix4<float>& eyeToFit) {
    std::vector<ShadowMap::Box> boxes;
    auto add = [&](const NodeBase* node, const Matrix4<float>& matrix) {
        if (!node)
            return;
        const Vec3<float> c = WalkBoxCenter(*node);
        const Vec3<float> h = WalkBoxSize(*node) * 0.5f;
        if (h.x <= 0.0f && h.y <= 0.0f && h.z <= 0.0f)
            return;
        const Matrix4<float> toFit = matrix * eyeToFit;
        Vec3<float> low, high;
        for (int i = 0; i < 8; ++i) {
            Vec3<float> p(c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z));
            toFit.TransformPoint(p);
            low = i == 0 ? p : Vec3<float>(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = i == 0 ? p : Vec3<float>(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        boxes.push_back({(low + high) * 0.5f, high - low});
    };
    for (const OpenGLObject& object : scene.objects)
        add(object.shape, object.matrix);
    for (const auto& object : scene.transparentObjects)
        add(object->node, object->matrix);
    return boxes;
}

// A depth target of `size` pixels a side.
void WalkShadowRequest(ShadowMap& map, const char* owner, int32_t size, int32_t samples) {
    RenderTargetRequest& request = map.target.request;
    request.owner = owner;
    request.width = request.height = size;
    request.depthFormat = kTargetDepth;
    request.colorFormat = kTargetNone;
    request.colorTargets = 0;
    request.samples = samples;
}

} // namespace

void OpenGLPreprocessVisitor::_CollectShadowLight(NodeBase* node) {
    // A shadow's light casts whether or not it lights the scope it stands in.
    const auto* light = dynamic_cast<const LightBase*>(ResolveProtoInstance(node));
    if (!light) {
        _VisitNode(node);
        return;
    }
    if (WalkMutable(*light).GetOnField().GetValue())
        _CollectLight(*light, true);
}

void OpenGLPreprocessVisitor::_FindShadowLight(const OpenGLScene3D& lights, ShadowLight& light) const {
    if (lights.lights.empty())
        return;
    const OpenGLLight& first = lights.lights.front();
    if (const auto* point = dynamic_cast<const PointLight*>(first.light)) {
        light.mode = ShadowLight::Point;
        light.vector = point->location.GetValue();
        first.matrix.TransformPoint(light.vector);
    } else if (const auto* directional = dynamic_cast<const DirectionalLight*>(first.light)) {
        light.mode = ShadowLight::Directional;
        light.vector = directional->direction.GetValue();
        first.matrix.TransformDirection(light.vector);
    } else {
        return;
    }
    light.matrix = first.matrix;
    light.inverse = first.matrix;
    light.inverse.Invert();
}

Matrix4<float> OpenGLPreprocessVisitor::_WorldMatrixAbove(const NodeBase& node) const {
    // The placements of the node's first parents up to the scene root, nearest first.
    Matrix4<float> world;
    int depth = 0;
    for (const NodeBase* parent = node.GetFirstParent(); parent && depth < 1000; parent = parent->GetFirstParent(), ++depth) {
        if (const auto* transform = dynamic_cast<const Transform*>(parent))
            world.MultRight(transform->GetLocalMatrix());
        else if (const auto* part = dynamic_cast<const CADPart*>(parent))
            world.MultRight(part->GetLocalMatrix());
    }
    return world;
}

void OpenGLPreprocessVisitor::ConstVisit(const Shadow& node) {
    // A shadow has no place among the flat entries of a 2D scene.
    if (m_state.mode2D)
        return;
    Shadow& shadow = WalkMutable(node);
    if (!shadow.GetRenderCache()) {
        auto made = std::make_unique<ShadowRenderCacheOpenGL>();
        const int32_t size = node.pixelSize.GetValue();
        WalkShadowRequest(made->map, "Shadow", size < 0 ? 64 : m_engine->ClampTextureSize(size),
                          node.samples.GetValue());
        shadow.SetRenderCache(std::move(made));
    }
    auto* cache = static_cast<ShadowRenderCacheOpenGL*>(shadow.GetRenderCache());
    if (cache->main.IsQueued())
        return;
    cache->ResetFrame();
    cache->main.inUse = true;
    m_engine->QueueFront(&cache->main);
    auto* outer = m_state.scene3D;
    {
        StateGuard guard(*this);
        m_state.cullingEnabled = false;
        m_state.occlusionEnabled = false;
        _SetRenderScene(cache->occluders);
        m_state.lightScope = nullptr;
        const MFGenericNode& occluders = node.occluders;
        for (uint64_t i = 0; i < occluders.GetCount(); ++i)
            _VisitNode(occluders.GetNode(i));
        _SetRenderScene(cache->lights);
        cache->lights.projection.SetPerspective(0.7f, 1.0f, 0.0f, 1.0e9f);
        m_state.matrix.MakeIdentity();
        _CollectShadowLight(node.light.GetNode());
    }
    _FindShadowLight(cache->lights, cache->light);
    const bool haveOccluders = !cache->occluders.objects.empty();
    cache->usable = haveOccluders && cache->light.mode != ShadowLight::None;
    if (!cache->usable && g_walkShadowFailureUnreported) {
        m_registry->LogContent(haveOccluders ? "One of the shadow nodes cannot be processed. No lights!"
                                             : "One of the shadow nodes cannot be processed. No occluders!");
        g_walkShadowFailureUnreported = false;
    }
    Matrix4<float> eyeToShadow = m_state.matrix;
    eyeToShadow.Invert();
    cache->main.eyeToFit = eyeToShadow;
    cache->main.scale = node.scale.GetValue();
    cache->main.bias = node.bias.GetValue();
    {
        StateGuard guard(*this);
        m_state.cullingEnabled = false;
        m_state.occlusionEnabled = false;
        _SetRenderScene(cache->receivers);
        m_state.lightScope = nullptr;
        cache->receivers.projection.SetPerspective(0.7f, 1.0f, 0.0f,
                                                   outer ? outer->projection.farDistance : 1.0e9f);
        const MFGenericNode& receivers = node.receivers;
        for (uint64_t i = 0; i < receivers.GetCount(); ++i)
            _VisitNode(receivers.GetNode(i));
    }
    if (cache->usable)
        cache->map.Fit(cache->light.mode == ShadowLight::Directional, cache->light.vector,
                       WalkObjectBoxes(cache->occluders, eyeToShadow), WalkObjectBoxes(cache->receivers, eyeToShadow));
    AddObject(node);
}

void OpenGLPreprocessVisitor::ConstVisit(const ShadowTexture& node) {
    ShadowTexture& texture = WalkMutable(node);
    if (!texture.GetRenderCache()) {
        auto made = std::make_unique<ShadowTextureRenderCacheOpenGL>();
        WalkShadowRequest(made->map, "ShadowTexture", m_engine->ClampTextureSize(node.pixelSize.GetValue()),
                          node.samples.GetValue());
        texture.SetRenderCache(std::move(made));
    }
    auto* cache = static_cast<ShadowTextureRenderCacheOpenGL*>(texture.GetRenderCache());
    if (cache->main.IsQueued())
        return;
    cache->ResetFrame();
    texture.UpdateBounds();
    const std::vector<std::string>& names = node.occluderRefs.GetValue();
    if (names.empty())
        return;
    cache->main.inUse = true;
    m_engine->QueueFront(&cache->main);
    Matrix4<float> view;
    if (const auto* scene = m_state.scene3D)
        view = scene->viewMatrix;
    cache->textureFrame = m_state.matrix;
    if (const NodeBase* shape = node.FindParentShape()) {
        cache->textureFrame = _WorldMatrixAbove(*shape);
        cache->textureFrame.MultRight(view);
    }
    const Namespace* names_ = node.GetNamespace(false);
    auto findNamed = [names_](const std::string& name) -> NodeBase* {
        if (!names_ || name.empty())
            return nullptr;
        const int64_t id = names_->GetNodeIdMap().GetId(name);
        return id >= 0 ? names_->GetNodeIdMap().GetNode(id) : nullptr;
    };
    {
        StateGuard guard(*this);
        m_state.cullingEnabled = false;
        m_state.occlusionEnabled = false;
        _SetRenderScene(cache->occluders);
        m_state.lightScope = nullptr;
        for (const std::string& name : names) {
            NodeBase* occluder = findNamed(name);
            if (!occluder)
                continue;
            m_state.matrix = _WorldMatrixAbove(*occluder);
            m_state.matrix.MultRight(view);
            _VisitNode(occluder);
        }
        _SetRenderScene(cache->lights);
        cache->lights.projection.SetPerspective(0.7f, 1.0f, 0.0f, 1.0e9f);
        if (NodeBase* light = findNamed(node.lightRef.GetValue())) {
            m_state.matrix = _WorldMatrixAbove(*light);
            _CollectShadowLight(light);
        }
    }
    _FindShadowLight(cache->lights, cache->light);
    const bool haveOccluders = !cache->occluders.objects.empty();
    cache->usable = haveOccluders && cache->light.mode != ShadowLight::None;
    // Fitted in world coordinates: the occluders were collected in the view's eye space.
    Matrix4<float> eyeToWorld = view;
    eyeToWorld.Invert();
    cache->main.eyeToFit = eyeToWorld;
    cache->main.scale = node.scale.GetValue();
    cache->main.bias = node.bias.GetValue();
    if (cache->usable)
        cache->map.Fit(cache->light.mode == ShadowLight::Directional, cache->light.vector,
                       WalkObjectBoxes(cache->occluders, eyeToWorld), {});
    if (!cache->usable && g_walkShadowTextureFailureUnreported) {
        m_registry->Log(haveOccluders ? "One of the ShadowTexture nodes has not been processed. No lights!"
                                      : "One of the ShadowTexture nodes has not been processed. No occluders!");
        g_walkShadowTextureFailureUnreported = false;
    }
}

// --- Generated textures ----------------------------------------------------------------------------

bool OpenGLPreprocessVisitor::_QueueTextureScene(OpenGLSceneBase& scene) {
    if (scene.IsQueued())
        return false;
    scene.Clear();
    scene.inUse = true;
    m_engine->QueueFront(&scene);
    return true;
}

float OpenGLPreprocessVisitor::_SceneFieldOfView(SceneBase* scene) const {
    return BoundViewpoint::Of(scene).FieldOfView(kWalkDefaultFieldOfView);
}

namespace {

// The walk of a texture's own scene: the node's children seen through the given matrix.
template <class Node> bool WalkTakeSubSceneUpdate(const Node& node) {
    switch (node.GetUpdateMode()) {
    case Node::UpdateNone:
        return false;
    case Node::UpdateNextFrameOnly:
        WalkMutable(node).FinishNextFrameUpdate();
        return true;
    default:
        return true;
    }
}

// The target a generated texture's fields ask for; sides below 0 take 64 pixels.
void WalkTextureRequest(GeneratedTextureTarget& target, const char* owner, int32_t width, int32_t height,
                        const MFGenericNode& properties, int32_t samples, const OpenGLRenderEngine& engine,
                        Registry* registry) {
    RenderTargetRequest& request = target.request;
    request.owner = owner;
    request.width = width < 0 ? 64 : engine.ClampTextureSize(width);
    request.height = height < 0 ? 64 : engine.ClampTextureSize(height);
    request.samples = samples;
    if (!GetRenderTextureFormats(properties, request.depthFormat, request.colorFormat, request.colorTargets,
                                 registry) &&
        registry)
        registry->LogWarning(std::string(owner) + ": the textureProperties ask for targets of different formats");
    if (const auto* first = dynamic_cast<const TextureProperties*>(
            properties.GetCount() ? ResolveProtoInstance(properties.GetNode(0)) : nullptr))
        request.mipmaps = first->generateMipMaps.GetValue();
}

// Maps -1..1 to 0..1 for projective texturing.
Matrix4<float> WalkTextureBias() {
    Matrix4<float> bias;
    bias.Scale(0.5f, 0.5f, 0.5f);
    bias.MultRight([] {
        Matrix4<float> shift;
        shift.AppendTranslation(0.5f, 0.5f, 0.5f);
        return shift;
    }());
    return bias;
}

} // namespace

void OpenGLPreprocessVisitor::ConstVisit(const ReflectionTexture& node) {
    ReflectionTexture& texture = WalkMutable(node);
    if (!texture.GetRenderCache()) {
        auto made = std::make_unique<ReflectionTextureRenderCacheOpenGL>();
        WalkTextureRequest(made->target, "ReflectionTexture", node.pixelSize.GetValue(), node.pixelSize.GetValue(),
                           node.textureProperties, node.samples.GetValue(), *m_engine, m_registry);
        texture.SetRenderCache(std::move(made));
    }
    auto* cache = static_cast<ReflectionTextureRenderCacheOpenGL*>(texture.GetRenderCache());
    if (cache->scene.IsQueued() || m_state.mode2D || !WalkTakeSubSceneUpdate(node))
        return;
    _QueueTextureScene(cache->scene);
    texture.UpdateBounds();
    // The mirror camera, in the node's coordinates.
    Vec3<float> n = node.reflectionNormal.GetValue();
    const float nLength = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = nLength > 0.0f ? Vec3<float>(n.x / nLength, n.y / nLength, n.z / nLength) : Vec3<float>(0.0f, 1.0f, 0.0f);
    const Vec3<float> p = node.reflectionPoint.GetValue();
    Matrix4<float> inverse = m_state.matrix;
    inverse.Invert();
    Vec3<float> eye;
    inverse.TransformPoint(eye);
    Vec3<float> back(0.0f, 0.0f, 1.0f);
    inverse.TransformDirection(back);
    auto dot = [](const Vec3<float>& a, const Vec3<float>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    Vec3<float> axis = back - n * dot(n, back);
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) {
        back = back + (std::fabs(std::fabs(n.y) - 1.0f) < 1e-6f ? Vec3<float>(1.0f, 0.0f, 0.0f)
                                                                : Vec3<float>(0.0f, 1.0f, 0.0f));
        axis = back - n * dot(n, back);
    }
    const float axisLength = std::sqrt(dot(axis, axis));
    if (axisLength > 0.0f)
        axis = Vec3<float>(axis.x / axisLength, axis.y / axisLength, axis.z / axisLength);
    const Vec3<float> foot = eye - n * dot(n, eye - p);
    Matrix4<float> halfTurn;
    halfTurn.AppendTranslation(-foot.x, -foot.y, -foot.z);
    halfTurn.AppendRotationQuaternion(Quaternion<float>(axis.x, axis.y, axis.z, 0.0f));
    halfTurn.AppendTranslation(foot.x, foot.y, foot.z);
    Matrix4<float> view;
    if (const auto* scene = m_state.scene3D)
        view = scene->viewMatrix;
    Matrix4<float> viewInverse = view;
    viewInverse.Invert();
    Matrix4<float> worldToNode = m_state.matrix * viewInverse;
    worldToNode.Invert();
    const Matrix4<float> mirrored = worldToNode * halfTurn * m_state.matrix;

    const float width = static_cast<float>(std::max(m_state.scene ? m_state.scene->GetViewportWidth() : 1, 1));
    const float height = static_cast<float>(std::max(m_state.scene ? m_state.scene->GetViewportHeight() : 1, 1));
    const float aspect = width / height;
    float t = std::tan(_SceneFieldOfView(m_state.scene) / 2.0f);
    if (aspect >= 1.0f)
        t *= aspect;
    const float fieldOfView = 2.0f * std::atan(t * std::sqrt(2.0f));
    const float nearDistance = std::max(m_state.view.nearDistance, 0.001f);
    float farDistance = 2.0f * m_state.view.farDistance;
    if (farDistance <= nearDistance)
        farDistance = nearDistance * 1000.0f;
    cache->scene.projection.SetPerspective(fieldOfView, 1.0f, nearDistance, farDistance);
    cache->textureMatrix = mirrored * MakePerspectiveMatrix(fieldOfView, 1.0f, nearDistance, farDistance) * WalkTextureBias();

    const bool headlight = [this] {
        if (const auto* scene = m_state.scene3D)
            return scene->headlight;
        return m_headlightCache;
    }();
    StateGuard guard(*this);
    m_state.scene = texture.GetScene();
    _SetRenderScene(cache->scene);
    m_state.mode2D = false;
    m_state.lightScope = nullptr;
    m_state.halfWidth = m_state.halfHeight = 1.0f;
    m_state.matrix = mirrored;
    cache->scene.viewMatrix = mirrored;
    m_state.rotation.ToRotation(cache->scene.viewerOrientation);
    cache->scene.headlight = headlight;
    cache->scene.background = node.background.GetNode();
    cache->scene.fog = node.fog.GetNode();
    m_state.cullingEnabled = false;
    m_state.renderAll = false;
    _VisitChildren(node, node.GetChildrenField(), true);
}

void OpenGLPreprocessVisitor::ConstVisit(const RefractionTexture& node) {
    RefractionTexture& texture = WalkMutable(node);
    if (!texture.GetRenderCache()) {
        auto made = std::make_unique<RefractionTextureRenderCacheOpenGL>();
        WalkTextureRequest(made->target, "RefractionTexture", node.pixelSize.GetValue(), node.pixelSize.GetValue(),
                           node.textureProperties, node.samples.GetValue(), *m_engine, m_registry);
        texture.SetRenderCache(std::move(made));
        if (m_state.mode2D)
            m_registry->LogContent("RefractionTexture used in a 2D scene.");
    }
    auto* cache = static_cast<RefractionTextureRenderCacheOpenGL*>(texture.GetRenderCache());
    if (m_state.mode2D || cache->scene.IsQueued() || !WalkTakeSubSceneUpdate(node))
        return;
    _QueueTextureScene(cache->scene);
    texture.UpdateBounds();
    const float width = static_cast<float>(std::max(m_state.scene ? m_state.scene->GetViewportWidth() : 1, 1));
    const float height = static_cast<float>(std::max(m_state.scene ? m_state.scene->GetViewportHeight() : 1, 1));
    const float aspect = width / height;
    const float fieldOfView0 = _SceneFieldOfView(m_state.scene);
    const float fieldOfView = aspect > 1.0f ? 2.0f * std::atan(std::tan(fieldOfView0 / 2.0f) * aspect) : fieldOfView0;
    const float nearDistance = std::max(m_state.view.nearDistance, 0.001f);
    float farDistance = m_state.view.farDistance;
    if (farDistance <= nearDistance)
        farDistance = nearDistance * 1000.0f;
    cache->scene.projection.SetPerspective(fieldOfView, 1.0f, nearDistance, farDistance);
    cache->textureMatrix = MakePerspectiveMatrix(fieldOfView, 1.0f, nearDistance, farDistance) * WalkTextureBias();
    const bool headlight = [this] {
        if (const auto* scene = m_state.scene3D)
            return scene->headlight;
        return m_headlightCache;
    }();
    StateGuard guard(*this);
    m_state.scene = texture.GetScene();
    _SetRenderScene(cache->scene);
    m_state.lightScope = nullptr;
    cache->scene.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(cache->scene.viewerOrientation);
    cache->scene.headlight = headlight;
    cache->scene.background = node.background.GetNode();
    cache->scene.fog = node.fog.GetNode();
    m_state.cullingEnabled = true;
    m_state.renderAll = false;
    m_state.cullFlags = 0;
    _VisitChildren(node, node.GetChildrenField(), true);
}

void OpenGLPreprocessVisitor::ConstVisit(const CompositeTexture2D& node) {
    CompositeTexture2D& texture = WalkMutable(node);
    if (!texture.GetRenderCache()) {
        auto made = std::make_unique<CompositeTexture2DRenderCacheOpenGL>();
        WalkTextureRequest(made->target, "CompositeTexture2D", node.pixelWidth.GetValue(), node.pixelHeight.GetValue(),
                           node.textureProperties, node.samples.GetValue(), *m_engine, m_registry);
        made->scene.afterDrawing = [&texture] { texture.FinishDraw(); };
        texture.SetRenderCache(std::move(made));
    }
    auto* cache = static_cast<CompositeTexture2DRenderCacheOpenGL*>(texture.GetRenderCache());
    if (cache->scene.IsQueued() || !texture.TakeDrawRequest())
        return;
    _QueueTextureScene(cache->scene);
    StateGuard guard(*this);
    SceneBase* scene = texture.GetScene();
    const int32_t width = std::max(node.GetTargetWidth(), 1);
    const int32_t height = std::max(node.GetTargetHeight(), 1);
    if (scene)
        scene->SetViewportSize(width, height);
    m_state.scene = scene;
    _SetRenderScene(cache->scene);
    m_state.mode2D = true;
    m_state.lightScope = nullptr;
    _SetHalfExtents(width, height);
    texture.UpdateBounds();
    m_state.matrix.MakeIdentity();
    if (scene)
        cache->scene.renderMode = static_cast<uint8_t>(scene->GetRenderMode());
    cache->scene.right = m_state.halfWidth;
    cache->scene.left = -m_state.halfWidth;
    cache->scene.top = m_state.halfHeight;
    cache->scene.bottom = -m_state.halfHeight;
    cache->scene.background = node.background.GetNode();
    m_state.cullingEnabled = true;
    m_state.renderAll = false;
    _VisitChildren2D(node, node.GetChildrenField());
}

void OpenGLPreprocessVisitor::ConstVisit(const CompositeTexture3D& node) {
    // A shape that shows a rendered 3D scene is always sorted with the transparent ones.
    m_transparent = true;
    CompositeTexture3D& texture = WalkMutable(node);
    if (!texture.GetRenderCache()) {
        auto made = std::make_unique<CompositeTexture3DRenderCacheOpenGL>();
        WalkTextureRequest(made->target, "CompositeTexture3D", node.pixelWidth.GetValue(), node.pixelHeight.GetValue(),
                           node.textureProperties, node.samples.GetValue(), *m_engine, m_registry);
        made->target.request.multisampleWithDepth = true;
        made->scene.afterDrawing = [&texture] { texture.FinishDraw(); };
        texture.SetRenderCache(std::move(made));
    }
    auto* cache = static_cast<CompositeTexture3DRenderCacheOpenGL*>(texture.GetRenderCache());
    if (cache->scene.IsQueued() || !texture.TakeDrawRequest())
        return;
    _QueueTextureScene(cache->scene);
    StateGuard guard(*this);
    SceneBase* scene = texture.GetScene();
    if (!scene)
        return;
    if (scene == m_registry->GetNavigationScene())
        m_mainSceneSeen = true;
    if (!m_first3DScene)
        m_first3DScene = scene;
    const int32_t width = std::max(node.pixelWidth.GetValue(), 1);
    const int32_t height = std::max(node.pixelHeight.GetValue(), 1);
    scene->SetViewportSize(width, height);
    m_state.scene = scene;
    _SetRenderScene(cache->scene);
    m_state.mode2D = false;
    m_state.lightScope = nullptr;
    _SetHalfExtents(width, height);
    texture.UpdateBounds();
    m_state.rotation = Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f);
    m_state.matrix.MakeIdentity();
    float avatarSize[3] = {kWalkAvatarSize[0], kWalkAvatarSize[1], kWalkAvatarSize[2]};
    float visibilityLimit = 0.0f;
    if (auto* info = dynamic_cast<NavigationInfoBase*>(ResolveProtoInstance(node.navigationInfo.GetNode()))) {
        visibilityLimit = _ApplyNavigationInfo(info, avatarSize);
        cache->headlight = info->GetHeadlightField().GetValue();
    }
    auto* viewpoint = dynamic_cast<ViewpointBase*>(ResolveProtoInstance(node.viewpoint.GetNode()));
    _SetupView(texture.GetAvatar(), dynamic_cast<NavigationInfoBase*>(ResolveProtoInstance(node.navigationInfo.GetNode())));
    _SetupProjection(viewpoint, cache->scene, visibilityLimit, width, height, avatarSize[0], WalkBoxSize(node),
                     WalkBoxCenter(node));
    cache->scene.renderMode = static_cast<uint8_t>(scene->GetRenderMode());
    cache->scene.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(cache->scene.viewerOrientation);
    cache->scene.headlight = cache->headlight;
    cache->scene.background = node.background.GetNode();
    cache->scene.fog = node.fog.GetNode();
    if (m_worldJustActivated && !viewpoint)
        if (SceneManagerBase* manager = m_registry->GetSceneManager())
            if (AvatarBase* avatar = texture.GetAvatar())
                manager->ResetView(avatar);
    m_state.cullingEnabled = true;
    m_state.renderAll = false;
    m_state.cullFlags = 0;
    _VisitChildren(node, node.GetChildrenField(), true);
}

Matrix4<float> GeneratedCubeMapTextureRenderCacheOpenGL::GetFaceMatrix(int faceIndex) const {
    Matrix4<float> matrix = baseMatrix;
    switch (faceIndex) {
    case 0:
        matrix.MultRight(MakeRotationMatrix({0.0f, 1.0f, 0.0f}, 1.57f));
        matrix.MultRight(MakeRotationMatrix({0.0f, 0.0f, 1.0f}, 3.14f));
        break;
    case 1:
        matrix.MultRight(MakeRotationMatrix({0.0f, 1.0f, 0.0f}, -1.57f));
        matrix.MultRight(MakeRotationMatrix({0.0f, 0.0f, 1.0f}, 3.14f));
        break;
    case 2:
        matrix.MultRight(MakeRotationMatrix({1.0f, 0.0f, 0.0f}, -1.57f));
        break;
    case 3:
        matrix.MultRight(MakeRotationMatrix({1.0f, 0.0f, 0.0f}, 1.57f));
        break;
    case 4:
        matrix.MultRight(MakeRotationMatrix({1.0f, 0.0f, 0.0f}, 3.14f));
        break;
    case 5:
        matrix.MultRight(MakeRotationMatrix({0.0f, 0.0f, 1.0f}, 3.14f));
        break;
    default:
        break;
    }
    return matrix;
}

void OpenGLPreprocessVisitor::ConstVisit(const GeneratedCubeMapTexture& node) {
    GeneratedCubeMapTexture& texture = WalkMutable(node);
    if (!texture.GetRenderCache()) {
        auto made = std::make_unique<GeneratedCubeMapTextureRenderCacheOpenGL>();
        made->queuedScene.node = &node;
        const int32_t size = node.size.GetValue();
        made->queuedScene.faceSize = size < 0 ? 64 : m_engine->ClampTextureSize(size);
        texture.SetRenderCache(std::move(made));
    }
    auto* cache = static_cast<GeneratedCubeMapTextureRenderCacheOpenGL*>(texture.GetRenderCache());
    if (cache->queuedScene.IsQueued()) {
        if (cache->renderingFace)
            m_skipShape = true;
        return;
    }
    switch (node.GetUpdateMode()) {
    case GeneratedCubeMapTexture::UpdateNone:
        return;
    case GeneratedCubeMapTexture::UpdateNextFrameOnly:
        texture.FinishNextFrameUpdate();
        break;
    default:
        break;
    }
    _QueueTextureScene(cache->queuedScene);
    cache->center = Vec3<float>();
    if (const NodeBase* shape = node.FindParentShape()) {
        cache->center = WalkBoxCenter(*shape);
        _WorldMatrixAbove(*shape).TransformPoint(cache->center);
    }
}

void OpenGLPreprocessVisitor::PreprocessCubeMapFace(const GeneratedCubeMapTexture& node, int face) {
    auto* cache = static_cast<GeneratedCubeMapTextureRenderCacheOpenGL*>(node.GetRenderCache());
    if (!cache || !m_root)
        return;
    StateGuard guard(*this);
    cache->face = face;
    OpenGLScene3D& scene = cache->faceScene;
    scene.Clear();
    scene.inUse = true;
    m_state.scene = &m_root->GetRootScene();
    _SetRenderScene(scene);
    // Faces are 3D views even in a 2D world.
    m_state.mode2D = false;
    Matrix4<float> faceMatrix = cache->GetFaceMatrix(face);
    Vec3<float> translation;
    Vec3<float> scale;
    Rotation4<float> rotation;
    faceMatrix.Decompose(translation, scale, rotation);
    cache->faceRotation = rotation;
    m_state.rotation = Quaternion<float>(rotation);
    faceMatrix.Translate(-cache->center.x, -cache->center.y, -cache->center.z);
    m_state.matrix = faceMatrix;
    float nearDistance = 0.0f, farDistance = 0.0f;
    ComputeDepthRange(m_state.matrix, WalkBoxCenter(*m_root), WalkBoxSize(*m_root), nearDistance, farDistance);
    if (farDistance <= 0.0f)
        farDistance = 1.0f;
    nearDistance = std::min(std::max(nearDistance, 0.125f), farDistance / 1000.0f);
    scene.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(scene.viewerOrientation);
    scene.headlight = m_headlightCache;
    scene.projection.SetPerspective(1.570796f, 1.0f, nearDistance, farDistance);
    const StackHandler& stacks = m_root->GetStackHandler();
    scene.background = stacks.GetTop(StackHandler::Backgrounds);
    scene.fog = stacks.GetTop(StackHandler::Fogs);
    m_state.lightScope = nullptr;
    m_state.cullingEnabled = false;
    cache->renderingFace = true;
    const MFGenericNode& children = m_root->GetChildren();
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        _VisitNode(children.GetNode(i));
    cache->renderingFace = false;
}

} // namespace core
