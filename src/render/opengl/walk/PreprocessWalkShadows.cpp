#include "render/opengl/walk/PreprocessWalk.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/names/Namespace.h"
#include "core/nodefields/MFGenericNode.h"
#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/PointLight.h"
#include "nodes/appearance/Shadow.h"
#include "nodes/appearance/ShadowTexture.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderRecords.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/walk/PreprocessWalkInternal.h"
#include "render/opengl/walk/WalkCaches.h"
#include "services/Registry.h"

namespace core {

// --- Shadows --------------------------------------------------------------------------------------

namespace {

// Each kind of shadow reports its first failure of a run, and only that one.
bool g_walkShadowFailureUnreported = true;
bool g_walkShadowTextureFailureUnreported = true;

// The boxes the nodes of a Shadow's list report, in the Shadow's coordinates.
std::vector<ShadowMap::Box> WalkChildBoxes(const MFGenericNode& nodes) {
    std::vector<ShadowMap::Box> boxes;
    boxes.reserve(nodes.GetCount());
    for (uint64_t i = 0; i < nodes.GetCount(); ++i)
        if (const NodeBase* node = nodes.GetNode(i))
            boxes.push_back({WalkBoxCenter(*node), WalkBoxSize(*node)});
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
    // The placements of the transforming nodes above the node up to its layer, geospatial ones included.
    CalcUpVisitor up(true, false, false, false);
    up.WalkAbove(node);
    return up.forwardMatrix;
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
        // Through the light's own visit: with no scope open only a global light is collected.
        _VisitNode(node.light.GetNode());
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
        // Receivers are culled as the view culls; only the occlusion queries stay out of the shadow's scenes.
        StateGuard guard(*this);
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
                       WalkChildBoxes(node.occluders), WalkChildBoxes(node.receivers));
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
    // Fitted in world coordinates, around the world corners of each node named.
    std::vector<ShadowMap::Box> occluderBoxes;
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
            const Matrix4<float> world = _WorldMatrixAbove(*occluder);
            occluderBoxes.push_back({WalkBoxCenter(*occluder), WalkBoxSize(*occluder), world});
            m_state.matrix = world;
            m_state.matrix.MultRight(view);
            _VisitNode(occluder);
        }
        _SetRenderScene(cache->lights);
        cache->lights.projection.SetPerspective(0.7f, 1.0f, 0.0f, 1.0e9f);
        if (NodeBase* light = findNamed(node.lightRef.GetValue())) {
            m_state.matrix = _WorldMatrixAbove(*light);
            // As a Shadow's: with no scope open only a global light is collected.
            _VisitNode(light);
        }
    }
    _FindShadowLight(cache->lights, cache->light);
    const bool haveOccluders = !cache->occluders.objects.empty();
    cache->usable = haveOccluders && cache->light.mode != ShadowLight::None;
    // The occluders were collected in the view's eye space.
    Matrix4<float> eyeToWorld = view;
    eyeToWorld.Invert();
    cache->main.eyeToFit = eyeToWorld;
    cache->main.scale = node.scale.GetValue();
    cache->main.bias = node.bias.GetValue();
    ShadowMap::FitOptions fitting;
    fitting.widenPointLight = false;
    fitting.centerAtOrigin = node.exclude.GetValue();
    fitting.withReceivers = false;
    if (cache->usable)
        cache->map.Fit(cache->light.mode == ShadowLight::Directional, cache->light.vector,
                       occluderBoxes, {}, fitting);
    if (!cache->usable && g_walkShadowTextureFailureUnreported) {
        m_registry->Log(haveOccluders ? "One of the ShadowTexture nodes has not been processed. No lights!"
                                      : "One of the ShadowTexture nodes has not been processed. No occluders!");
        g_walkShadowTextureFailureUnreported = false;
    }
}

} // namespace core
