#include "render/opengl/walk/PreprocessWalk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "nodes/appearance/GeneratedCubeMapTexture.h"
#include "nodes/appearance/ReflectionTexture.h"
#include "nodes/appearance/RefractionTexture.h"
#include "nodes/appearance/TextureProperties.h"
#include "nodes/structure/CompositeTexture2D.h"
#include "nodes/structure/CompositeTexture3D.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/draw/RenderTextures.h"
#include "render/opengl/walk/PreprocessWalkInternal.h"
#include "render/opengl/walk/WalkCaches.h"
#include "render/caches/TextureSampling.h"
#include "runtime/BoundViewpoint.h"
#include "services/Registry.h"

namespace core {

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

// Which of the first TextureProperties' fields ask a generated texture for mipmaps.
enum class WalkMipmapRule {
    Filter,           // a mipmapped minification filter
    FilterOrGenerate, // that, generateMipMaps, or DEFAULT under a mipmapped engine default
    Generate,         // generateMipMaps alone
};

bool WalkWantsMipmaps(const TextureProperties& properties, WalkMipmapRule rule, const OpenGLRenderEngine& engine) {
    const int32_t filter = ParseMinificationFilter(properties.minificationFilter.GetValue());
    switch (rule) {
    case WalkMipmapRule::Filter:
        return MinificationUsesMipmaps(filter);
    case WalkMipmapRule::FilterOrGenerate: {
        // The engine's filter is a GL enumerant; only GL_NEAREST and GL_LINEAR sample no levels.
        const uint32_t engineFilter = engine.GetTexMinFilter();
        const bool engineMipmapped = engineFilter != 0x2600 && engineFilter != 0x2601;
        return properties.generateMipMaps.GetValue() || MinificationUsesMipmaps(filter) ||
               (filter == kMinDefault && engineMipmapped);
    }
    case WalkMipmapRule::Generate:
        break;
    }
    return properties.generateMipMaps.GetValue();
}

// The target a generated texture's fields ask for; sides below 0 take 64 pixels.
void WalkTextureRequest(GeneratedTextureTarget& target, const char* owner, int32_t width, int32_t height,
                        const MFGenericNode& properties, int32_t samples, const OpenGLRenderEngine& engine,
                        Registry* registry, WalkMipmapRule rule) {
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
        request.mipmaps = WalkWantsMipmaps(*first, rule, engine);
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
                           node.textureProperties, node.samples.GetValue(), *m_engine, m_registry,
                           WalkMipmapRule::FilterOrGenerate);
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
    // The drawing generates eye coordinates of the mirror's points: back to the world, then as the mirrored
    // camera sees them.
    cache->textureMatrix =
        viewInverse * mirrored * MakePerspectiveMatrix(fieldOfView, 1.0f, nearDistance, farDistance) * WalkTextureBias();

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
    cache->scene.backgroundFlag = true;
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
                           node.textureProperties, node.samples.GetValue(), *m_engine, m_registry,
                           WalkMipmapRule::Filter);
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
    cache->scene.backgroundFlag = true;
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
        WalkTextureRequest(made->target, "CompositeTexture2D", node.GetTargetWidth(), node.GetTargetHeight(),
                           node.textureProperties, node.samples.GetValue(), *m_engine, m_registry,
                           WalkMipmapRule::Filter);
        made->scene.afterDrawing = [&texture] { texture.FinishDraw(); };
        texture.SetRenderCache(std::move(made));
    }
    auto* cache = static_cast<CompositeTexture2DRenderCacheOpenGL*>(texture.GetRenderCache());
    if (cache->scene.IsQueued() || !texture.TakeDrawRequest())
        return;
    _QueueTextureScene(cache->scene);
    StateGuard guard(*this);
    SceneBase* scene = texture.GetScene();
    const int32_t width = node.GetTargetWidth();
    const int32_t height = node.GetTargetHeight();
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
        WalkTextureRequest(made->target, "CompositeTexture3D", node.GetTargetWidth(), node.GetTargetHeight(),
                           node.textureProperties, node.samples.GetValue(), *m_engine, m_registry,
                           WalkMipmapRule::Generate);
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
    const int32_t width = node.GetTargetWidth();
    const int32_t height = node.GetTargetHeight();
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
                     WalkBoxCenter(node), texture.GetAvatar());
    cache->scene.renderMode = static_cast<uint8_t>(scene->GetRenderMode());
    cache->scene.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(cache->scene.viewerOrientation);
    cache->scene.headlight = cache->headlight;
    cache->scene.background = node.background.GetNode();
    cache->scene.backgroundFlag = true;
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
        const int32_t largest = m_engine->GetMaxCubeMapTextureSize();
        made->queuedScene.faceSize = size < 0                          ? 64
                                     : largest > 0 && size > largest ? largest
                                                                     : m_engine->ClampTextureSize(size);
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
    scene.backgroundFlag = true;
    scene.fog = stacks.GetTop(StackHandler::Fogs);
    m_state.lightScope = nullptr;
    m_state.cullingEnabled = false;
    // The faces leave out the groups the node names (exclude TRUE) or show only those; the world's own
    // walk keeps its filter.
    const std::vector<std::string>& named = node.excludeInclude.GetValue();
    const std::set<std::string> worldFilter =
        std::exchange(m_nameFilter, std::set<std::string>(named.begin(), named.end()));
    const bool worldIncludes = std::exchange(m_filterIncludes, !node.exclude.GetValue());
    cache->renderingFace = true;
    const MFGenericNode& children = m_root->GetChildren();
    for (uint64_t i = 0; i < children.GetCount(); ++i)
        _VisitNode(children.GetNode(i));
    cache->renderingFace = false;
    m_nameFilter = worldFilter;
    m_filterIncludes = worldIncludes;
}

} // namespace core
