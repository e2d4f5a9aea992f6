#include "runtime/SceneFrame.h"

#include "core/abstract/FrameWalks.h"
#include "core/module/PhysicsEngineBase.h"
#include "core/module/RenderEngineBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "nodes/interaction/JoystickSensor.h"
#include "nodes/interaction/KelvraSensor.h"
#include "nodes/networking/Anchor.h"
#include "nodes/networking/NetworkSensor.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LayerSet.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneManager.h"
#include "runtime/SoundHearing.h"
#include "services/Registry.h"

namespace core {

namespace {

// A world of layers has its LayerSet among the root's nodes.
LayerSet* SceneFrameLayerSet(RootNode& root) {
    if (!root.AnyListed(RootContext::LayerSetList))
        return nullptr;
    for (const SPtr<NodeBase>& child : root.GetChildren().GetNodes()) {
        NodeBase* node = child ? ResolveProtoInstance(child.Get()) : nullptr;
        if (node && node->GetNodeType() == NodeTypeLayerSet)
            return static_cast<LayerSet*>(node);
    }
    return nullptr;
}

} // namespace

bool SceneFrame::Simulate(Registry& registry, SceneManager& scenes, SceneFrameCounts* counts,
                          RenderEngineBase* cacheBuilder) {
    std::lock_guard<std::recursive_mutex> lock(scenes.GetSceneLock());
    // The physics runs in every frame while an engine exists, whatever the world's state.
    if (const SPtr<PhysicsEngineBase> physics{registry.GetPhysicsEngine()})
        physics->CreateContacts();
    bool ran = false;
    if (!registry.newWorldPending) {
        if (const SPtr<RootNode> root{scenes.GetCurrentRoot()})
            ran = Run(registry, scenes, *root, counts, cacheBuilder);
    }
    // Read again: a collection the frame destroyed may have taken the engine with it.
    if (const SPtr<PhysicsEngineBase> physics{registry.GetPhysicsEngine()})
        physics->Step();
    return ran;
}

bool SceneFrame::StepFixed(Registry& registry, SceneManager& scenes, double step) {
    registry.SetEventTime(registry.GetEventTime() + step);
    registry.SetFrameTime(static_cast<float>(step));
    std::lock_guard<std::recursive_mutex> lock(scenes.GetSceneLock());
    const bool ran = Simulate(registry, scenes);
    // No drawing follows that would read the view's change.
    registry.viewChanged = false;
    return ran;
}

bool SceneFrame::Run(Registry& registry, SceneManager& scenes, RootNode& root, SceneFrameCounts* counts,
                     RenderEngineBase* cacheBuilder) {
    std::lock_guard<std::recursive_mutex> lock(scenes.GetSceneLock());
    SceneFrameCounts ignored;
    SceneFrameCounts& count = counts ? *counts : ignored;
    if (root.GetState() < RootNode::StateCachesBuilt)
        return false;
    if (Inline::ActivateLoadedInlines(root))
        scenes.FrameArrivedContent(root.GetAvatar());
    // EXTERNPROTO files that came since the last frame: their instances get their bodies, whose
    // scripts start as a new scene's do.
    if (root.ResolveArrivedExternProtos())
        FrameWalks::InitializeScripts(root);
    count.prepareEvents += FrameWalks::PrepareEvents(root);
    // The pointer and keys navigate in the layer the world made active.
    if (LayerSet* layers = SceneFrameLayerSet(root))
        layers->FollowActiveLayer(registry, &root.GetRootScene());
    registry.UpdateInteractors();
    count.timers += FrameWalks::UpdateTimeDependents(root);
    count.joysticks += JoystickSensor::UpdateAll(root);
    count.networkSensors += NetworkSensor::UpdateAll(root);
    // Links whose reachability probe answered since the last frame.
    Anchor::UpdateAll(root);
    count.followers += FrameWalks::UpdateFollowers(root);
    count.kelvraSensors += KelvraSensor::UpdateAll(root);
    count.webSocketSensors += root.UpdateWebSocketSensors();
    root.FreeQueuedCaches();
    if (cacheBuilder)
        cacheBuilder->BuildQueuedCaches(&root);
    root.UpdateAvatars(registry.GetFrameTime());
    count.routes += root.DeliverRoutes();
    // Bounds carry the subtree flags the sensor walk follows; the render preparation keeps them
    // current in a drawn frame, and a headless frame must too.
    root.UpdateBounds();
    if (scenes.UpdateEnvironmentalSensors(root))
        count.routes += root.DeliverRoutes();
    const int processed = FrameWalks::EventsProcessed(root);
    count.eventsProcessed += processed;
    if (processed > 0)
        count.routes += root.DeliverRoutes();
    if (registry.focusLost) {
        root.EndCascade();
        root.ReleasePointingSensors();
        root.DeliverRoutes();
        registry.focusLost = false;
    }
    root.EndCascade();
    // Heard after the frame's events, so a sound plays where the routes and the avatar left it.
    RenderEngineBase* render = registry.GetMainRenderEngine();
    SoundHearing::Run(root, &scenes, [render](bool ask) -> AudioEngineBase* {
        if (!render)
            return nullptr;
        return ask ? render->GetAudioEngine() : render->GetExistingAudioEngine();
    }, render != nullptr);
    registry.cameraMoved = false;
    // Every caller holds the root it runs, so the old world goes only after this frame is over.
    ReplaceRequestedWorld(registry, scenes);
    return true;
}

bool SceneFrame::ReplaceRequestedWorld(Registry& registry, SceneManager& scenes) {
    std::lock_guard<std::recursive_mutex> lock(scenes.GetSceneLock());
    const SPtr<RootNode> next = scenes.TakeReplacement();
    if (!next || scenes.GetPendingRoot())
        return false;
    const SPtr<RootNode> previous(scenes.GetCurrentRoot());
    next->SetState(RootNode::StateCachesBuilt);
    SceneActivation::ActivateScene(registry, *next);
    registry.NotifyBrowserListeners(0);
    return true;
}

} // namespace core
