#include "render/opengl/walk/PreprocessWalk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/abstract/BindableBase.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/ShapeBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/StackHandler2D.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "nodes/appearance/Shape.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderRecords.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/walk/PreprocessWalkInternal.h"
#include "render/opengl/OpenGLCacheVisitor.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"
#include "services/net/UrlInfo.h"

namespace core {

namespace {

constexpr int kCullSingleChild = 1;
constexpr int kCullInside = 2;

} // namespace

OpenGLPreprocessVisitor::OpenGLPreprocessVisitor(Registry* registry)
    : m_registry(registry), m_rootScene3D(std::make_unique<OpenGLScene3D>()),
      m_rootScene2D(std::make_unique<OpenGLScene2D>()),
      m_cacheBuilder(std::make_unique<OpenGLCacheVisitor>(registry)) {
    m_glCacheBuilder = static_cast<OpenGLCacheVisitor*>(m_cacheBuilder.get());
    m_glCacheBuilder->UseOwnContext();
}

void OpenGLPreprocessVisitor::SetRenderEngine(OpenGLRenderEngine* engine) {
    m_engine = engine;
    m_glCacheBuilder->SetRenderEngine(engine);
}

OpenGLPreprocessVisitor::~OpenGLPreprocessVisitor() {
    m_glCacheBuilder = nullptr;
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
    m_glCacheBuilder->ReadSettings();
    const std::string prefix = "config/rendering/openGL/";
    m_registry->GetSetting(prefix + "occlusionEnabled", m_occlusionSetting);
    m_registry->GetSetting(prefix + "occlusionVertexThreshold", m_occlusionVertexThreshold);
    m_registry->GetSetting(prefix + "occlusionSizeThreshold", m_occlusionSizeThreshold);
    m_registry->GetSetting(prefix + "maxShapesPerFrame", m_maxShapesPerFrame);
    m_registry->GetSetting(prefix + "autoFramerateThresholdStep", m_autoThresholdStep);
    m_registry->GetSetting(prefix + "autoFramerateMaxThreshold", m_autoMaxThreshold);
    m_registry->GetSetting(prefix + "useAutoFramerate", m_useAutoFramerate);
    m_registry->GetSetting(prefix + "useCullingSafeZone", m_useCullingSafeZone);
    if (m_useAutoFramerate)
        m_registry->GetSetting(prefix + "autoFramerateTargetFPS", m_targetFrameRate);
    else
        m_registry->GetSetting(prefix + "smallObjectPixelThreshold", m_smallObjectPixelThreshold);
}

// --- The frame ---------------------------------------------------------------------------------

void OpenGLPreprocessVisitor::PreprocessFrame() {
    if (!m_engine || !m_registry)
        return;
    m_culledCount = 0;
    m_shapeCount = 0;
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
    _ReportShapesCut(*root);
}

bool OpenGLPreprocessVisitor::_TakeShapeSlot() {
    return ++m_shapeCount <= static_cast<uint64_t>(std::max(m_maxShapesPerFrame, 0));
}

void OpenGLPreprocessVisitor::_ReportShapesCut(const RootNode& root) {
    if (m_shapeCount <= static_cast<uint64_t>(std::max(m_maxShapesPerFrame, 0)) || m_toldShapesCut == &root)
        return;
    m_toldShapesCut = &root;
    m_registry->LogWarning("Only the first " + std::to_string(m_maxShapesPerFrame) +
                           " shapes of the world are drawn in a frame: it places " + std::to_string(m_shapeCount) +
                           " (config/rendering/openGL/maxShapesPerFrame)");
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
            // Why a download failed is said with it: a person cannot tell a slow server from a wrong
            // address otherwise.
            DownloadManager* downloads = m_registry->GetDownloadManager();
            const std::string failure = downloads ? downloads->GetFailure(url) : std::string();
            m_registry->LogWarning("Cannot load " + UrlForMessages(url) +
                                   (failure.empty() ? "" : ": " + failure));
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
    NavigationInfoBase* info = scene->GetBoundNavigationInfo();
    if (info)
        visibilityLimit = _ApplyNavigationInfo(info, avatarSize);
    const bool headlight = _Headlight(info, scene->GetAvatar(), m_headlightCache);
    m_state.rotation = Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f);
    m_state.matrix.MakeIdentity();
    _SetupView(scene->GetAvatar(), info);
    _SetupProjection(scene->GetBoundViewpoint(), renderScene, visibilityLimit, scene->GetViewportWidth(),
                     scene->GetViewportHeight(), avatarSize[0], WalkBoxSize(root), WalkBoxCenter(root),
                     scene->GetAvatar());
    renderScene.viewMatrix = m_state.matrix;
    m_state.rotation.ToRotation(renderScene.viewerOrientation);
    renderScene.headlight = headlight;
    const StackHandler& stacks = root.GetStackHandler();
    if (BindableBase* background = stacks.GetTop(StackHandler::Backgrounds))
        renderScene.background = background;
    // The world's background clears the window, unless a LayerSet draws the world over a layer.
    renderScene.backgroundFlag = true;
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
    if (!_TakeShapeSlot())
        return;
    const OpenGLObject object(&WalkMutable(node), m_state.matrix, WalkBoxCenter(node), m_state.staticFlag);
    if (m_state.lightScope)
        m_state.lightScope->objects.push_back(object);
    else if (auto* scene = m_state.scene3D)
        scene->objects.push_back(object);
}

void OpenGLPreprocessVisitor::Add2DObject(const NodeBase& node, bool transparent) {
    if (!_TakeShapeSlot())
        return;
    if (auto* scene = m_state.scene2D)
        scene->AddObject(std::make_unique<OpenGLObject>(&WalkMutable(node), m_state.matrix, WalkBoxCenter(node), false),
                         transparent);
}

void OpenGLPreprocessVisitor::AddTransparentObject(const NodeBase& node) {
    if (!_TakeShapeSlot())
        return;
    if (m_state.renderScene)
        m_state.renderScene->AddTransparentObject(&WalkMutable(node), WalkBoxCenter(node), m_state.matrix,
                                                  m_state.lightScope, m_state.staticFlag ? 1 : 0, 0.0f);
}

void OpenGLPreprocessVisitor::AddTransparentObjectAt(const NodeBase& node, const Matrix4<float>& matrix) {
    if (!_TakeShapeSlot())
        return;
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
    if (!_TakeShapeSlot())
        return;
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

} // namespace core
