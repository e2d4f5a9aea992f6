#include "render/opengl/walk/PreprocessWalk.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/Layer2D.h"
#include "nodes/structure/Layer3D.h"
#include "nodes/structure/LayerSet.h"
#include "nodes/structure/LayoutLayer.h"
#include "nodes/structure/Viewport.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/walk/PreprocessWalkInternal.h"
#include "render/opengl/walk/WalkCaches.h"
#include "services/Registry.h"

namespace core {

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
    // An order left empty shows the world's own content alone, as a one-entry order of layer 0 would.
    static const std::vector<int32_t> kLayerZeroOnly{0};
    const std::vector<int32_t>& order = WalkMutable(node).GetOrderField().GetValue();
    // Only the first scene drawn may clear the window: a background above it is laid over what is below.
    bool first = true;
    for (int32_t k : order.empty() ? kLayerZeroOnly : order) {
        if (k == 0) {
            Add2DObject(node, false);
            zero = true;
            if (auto* world = dynamic_cast<OpenGLScene3D*>(cache.enclosing))
                world->backgroundFlag = first;
            first = false;
        } else if (k > 0 && static_cast<uint64_t>(k) <= layers.GetCount()) {
            m_layerClearsWindow = first;
            _VisitNode(layers.GetNode(static_cast<uint64_t>(k - 1)));
            m_layerClearsWindow = true;
            first = false;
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
    NavigationInfoBase* info = layerScene->GetBoundNavigationInfo();
    if (info)
        visibilityLimit = _ApplyNavigationInfo(info, avatarSize);
    const bool headlight = _Headlight(info, layerScene->GetAvatar(), scenes.headlight);
    ViewpointBase* viewpoint = layerScene->GetBoundViewpoint();
    // Before the view is set up, so that the frame of the activation already shows the layer's content.
    if (withEnvironment && m_worldJustActivated && !viewpoint)
        if (SceneManagerBase* manager = m_registry->GetSceneManager())
            if (AvatarBase* avatar = layerScene->GetAvatar())
                manager->ResetView(avatar);
    Vec3<float> contentCenter;
    Vec3<float> contentSize;
    GetLayerContentBox(layer, contentCenter, contentSize);
    _SetupView(layerScene->GetAvatar(), info);
    _SetupProjection(viewpoint, scene3D, visibilityLimit, width, height, avatarSize[0], contentSize, contentCenter,
                     layerScene->GetAvatar());
    scene3D.renderMode = static_cast<uint8_t>(layerScene->GetRenderMode());
    scene3D.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(scene3D.viewerOrientation);
    scene3D.headlight = headlight;
    if (withEnvironment) {
        const StackHandler& stacks = static_cast<const Layer&>(layer).GetStackHandler();
        scene3D.background = stacks.GetTop(StackHandler::Backgrounds);
        scene3D.fog = stacks.GetTop(StackHandler::Fogs);
        scene3D.backgroundFlag = m_layerClearsWindow;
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
    // An unbounded side spans the parent's whole viewport: picking measures it in the parent's units.
    cache->extentX = size.x > 0.0f ? size.x : 2.0f * m_state.halfWidth;
    cache->extentY = size.y > 0.0f ? size.y : 2.0f * m_state.halfHeight;
    int32_t rect[4];
    float rotation = 0.0f;
    _PlaceLayer2D(node, size.x, size.y, rect, rotation);
    SceneBase* layerScene = _EnterEmbeddedLayer(node, *cache, layer.GetScene(), size, rect, rotation);
    cache->pixelWidth = cache->rectangle.width;
    cache->pixelHeight = cache->rectangle.height;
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
    auto* info = dynamic_cast<NavigationInfoBase*>(ResolveProtoInstance(node.navigationInfo.GetNode()));
    if (info)
        visibilityLimit = _ApplyNavigationInfo(info, avatarSize);
    const bool headlight = _Headlight(info, layer.GetAvatar(), cache->headlight);
    auto* viewpoint = dynamic_cast<ViewpointBase*>(ResolveProtoInstance(node.viewpoint.GetNode()));
    _SetupView(layer.GetAvatar(), info);
    _SetupProjection(viewpoint, scene3D, visibilityLimit, cache->rectangle.width, cache->rectangle.height,
                     avatarSize[0], WalkBoxSize(node), WalkBoxCenter(node), layer.GetAvatar());
    scene3D.renderMode = static_cast<uint8_t>(layerScene->GetRenderMode());
    scene3D.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(scene3D.viewerOrientation);
    scene3D.headlight = headlight;
    scene3D.background = node.background.GetNode();
    scene3D.backgroundFlag = true;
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

} // namespace core
