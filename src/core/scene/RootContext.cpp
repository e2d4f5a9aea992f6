#include "core/scene/RootContext.h"

#include "core/abstract/KeyDeviceSensorBase.h"
#include "core/abstract/ReadVisitorBase.h"
#include "core/abstract/ScriptBase.h"
#include "core/abstract/WebSocketSensorBase.h"
#include "core/module/BrowserContext.h"
#include "core/node/RootContextLink.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/Route.h"
#include "core/scene/AvatarBase.h"
#include "core/util/PrefetchAhead.h"

#include <algorithm>
#include <climits>

namespace core {

namespace {

// Marks a route already carried over while the ending cascade's list is walked.
constexpr int32_t kCarriedMark = INT32_MIN;
// A delivery reaches the destination's input handler and the fields it stores and sends; in a grouping node
// those lie up to 472 bytes in (a Transform's table link and translation).
constexpr size_t kDeliveryBytes = 480;

RootContext::FreeCacheVisitorFactory g_freeCacheVisitorFactory = nullptr;

} // namespace

RootContext::RootContext(BrowserContext* browser, RootContext* rootContext)
    : NodeBase(rootContext), m_browser(browser), m_link(new RootContextLink(this, static_cast<const NodeBase*>(this))) {
    if (rootContext == this)
        LinkToOwnContext(m_link->Share());
}

RootContextLink* RootContext::ShareLink() {
    return m_link->Share();
}

bool RootContext::UseV8() const {
    // Read on first use rather than in the constructor: a derived class may hand over a browser
    // context that is built after this base.
    if (m_useV8 == kUseV8Unread) {
        bool useV8 = false;
        if (m_browser)
            m_browser->GetSetting("config/script/useV8", useV8);
        m_useV8 = useV8 ? 1 : 0;
    }
    return m_useV8 != 0;
}

RootContext::~RootContext() {
    m_link->Cut();
    m_link->Release();
    DropPendingRoutes();
    ClearExternProtoLoads();
}

void RootContext::DropPendingRoutes() {
    // The routes' counts and positions belong to the cascade that ends here: they are reset when next queued.
    m_pendingRoutes.clear();
    m_walkedRoutes = 0;
    ++m_cascade;
}

void RootContext::AddChildContext(RootContext* context) {
    if (!context || context == this)
        return;
    if (std::find(m_childContexts.begin(), m_childContexts.end(), context) == m_childContexts.end())
        m_childContexts.push_back(context);
}

void RootContext::RemoveChildContext(RootContext* context) {
    m_childContexts.erase(std::remove(m_childContexts.begin(), m_childContexts.end(), context),
                          m_childContexts.end());
}

void RootContext::QueueRoute(Route* route) {
    if (route->m_cascade != m_cascade) {
        route->m_cascade = m_cascade;
        route->m_eventCount = 0;
        route->m_delivering = 0;
        route->ClearPendingSlots();
    }
    // A route that delivered in this cascade takes no further events until it ends.
    if (route->m_eventCount < 0)
        return;
    ++route->m_eventCount;
    if (RootContext* top = GetTopContext())
        top->m_pending = 1;
    const size_t slot = m_pendingRoutes.size();
    // Nearly always the route's first entry, in room the list has: the rest goes out of this path.
    if (slot == m_pendingRoutes.capacity() || route->m_firstPendingSlot != Route::kNoSlot ||
        slot >= Route::kNoSlot) {
        AppendPendingRoute(route, slot);
        return;
    }
    route->m_firstPendingSlot = static_cast<uint32_t>(slot);
    // Tells the compiler that the append below never grows the list, so this path keeps no growth code.
    if (m_pendingRoutes.size() == m_pendingRoutes.capacity())
        __builtin_unreachable();
    m_pendingRoutes.push_back(route);
}

void RootContext::AppendPendingRoute(Route* route, size_t slot) {
    route->AddPendingSlot(slot);
    m_pendingRoutes.push_back(route);
}

void RootContext::RemovePendingRoute(Route* route) {
    if (route->m_cascade != m_cascade)
        return;
    route->ForEachPendingSlot([&](size_t slot) {
        if (slot < m_pendingRoutes.size() && m_pendingRoutes[slot] == route)
            m_pendingRoutes[slot] = nullptr;
    });
    route->ClearPendingSlots();
}

void RootContext::PrefetchPendingRoute(size_t index) const {
    // Two steps ahead: the route itself far ahead, and nearer, once it is in, what its delivery reaches.
    const size_t count = m_pendingRoutes.size();
    if (index + 2 * kPrefetchDistance < count && m_pendingRoutes[index + 2 * kPrefetchDistance])
        PrefetchLines(m_pendingRoutes[index + 2 * kPrefetchDistance], kRoutePrefetchBytes);
    if (index + kPrefetchDistance < count) {
        if (const Route* route = m_pendingRoutes[index + kPrefetchDistance]) {
            if (route->m_destNode)
                PrefetchLines(route->m_destNode, kDeliveryBytes);
            if (route->m_sourceField)
                __builtin_prefetch(route->m_sourceField);
        }
    }
}

int RootContext::WalkPendingRoutes() {
    int delivered = 0;
    // Deliveries append to this list; the walk reaches those entries too. Entries walked before, by an
    // earlier walk of the cascade or one that a delivery started, are not walked again: each route met
    // there either delivered or meets its last entry further on.
    while (m_walkedRoutes < m_pendingRoutes.size()) {
        const size_t i = m_walkedRoutes++;
        PrefetchPendingRoute(i);
        Route* route = m_pendingRoutes[i];
        if (!route)
            continue;
        if (--route->m_eventCount == 0) {
            route->Deliver();
            ++delivered;
        }
    }
    return delivered;
}

int RootContext::DeliverRoutes() {
    int delivered = 0;
    // A delivery may unlink an Inline scene; walk a snapshot of the children.
    const std::vector<RootContext*> children = m_childContexts;
    for (RootContext* child : children)
        delivered += child->DeliverRoutes();
    m_pending = 0;
    delivered += WalkPendingRoutes();
    if (m_pending) {
        const std::vector<RootContext*> again = m_childContexts;
        for (RootContext* child : again)
            delivered += child->DeliverRoutes();
    }
    return delivered;
}

void RootContext::ClearPendingRoutes() {
    // Routes still waiting for delivery keep one entry: their events reach the next cascade instead of
    // being lost between frames. They are the routes queued after the last walk: every route the walks
    // reached has delivered, and is reset when it is next queued, in a later cascade.
    std::vector<Route*>& carried = m_carriedRoutes;
    carried.clear();
    for (size_t i = m_walkedRoutes; i < m_pendingRoutes.size(); ++i) {
        Route* route = m_pendingRoutes[i];
        if (!route || route->m_eventCount == kCarriedMark)
            continue;
        route->m_eventCount = kCarriedMark;
        carried.push_back(route);
    }
    ++m_cascade;
    for (size_t slot = 0; slot < carried.size(); ++slot) {
        Route* route = carried[slot];
        route->m_cascade = m_cascade;
        route->m_eventCount = 1;
        route->m_delivering = 0;
        route->ClearPendingSlots();
        route->AddPendingSlot(slot);
    }
    m_pendingRoutes.swap(carried);
    m_walkedRoutes = 0;
}

void RootContext::EndCascade() {
    const std::vector<RootContext*> children = m_childContexts;
    for (RootContext* child : children)
        child->EndCascade();
    ClearPendingRoutes();
    if (m_heldToCascadeEnd.empty())
        return;
    // Releasing one may make another be held: that one waits for the next cascade.
    std::vector<SPtr<NodeBase>> held;
    held.swap(m_heldToCascadeEnd);
}

void RootContext::HoldUntilCascadeEnd(SPtr<NodeBase> node) {
    if (!m_closing && node)
        m_heldToCascadeEnd.push_back(std::move(node));
}

void RootContext::ReleaseHeldNodes() {
    m_closing = 1;
    std::vector<SPtr<NodeBase>> held;
    held.swap(m_heldToCascadeEnd);
}

void RootContext::FlushRoutes() {
    const std::vector<RootContext*> children = m_childContexts;
    for (RootContext* child : children)
        child->FlushRoutes();
    if (m_flushGuard)
        return;
    m_flushGuard = 1;
    WalkPendingRoutes();
    ClearPendingRoutes();
    m_flushGuard = 0;
}

void RootContext::DispatchKeyPress(int keyCode, bool repeat) {
    // Key sensors take the desktop's virtual-key codes, which fit a byte.
    if (keyCode >= 0 && keyCode <= 255)
        DispatchKeyDown(*this, static_cast<uint8_t>(keyCode), repeat);
}

void RootContext::DispatchKeyRelease(int keyCode) {
    if (keyCode >= 0 && keyCode <= 255)
        DispatchKeyUp(*this, static_cast<uint8_t>(keyCode));
}

bool RootContext::AddToFrameList(FrameList list, NodeBase* node) {
    if (list < 0 || list >= FrameListCount)
        return false;
    return m_frameLists[list].Add(node);
}

bool RootContext::AnyListed(FrameList list) const {
    if (list < 0 || list >= FrameListCount)
        return false;
    if (!m_frameLists[list].IsEmpty())
        return true;
    for (const RootContext* child : m_childContexts)
        if (child->AnyListed(list))
            return true;
    return false;
}

bool RootContext::RemoveFromFrameList(FrameList list, NodeBase* node) {
    if (list < 0 || list >= FrameListCount)
        return false;
    return m_frameLists[list].Remove(node);
}

void RootContext::AddWebSocketSensor(NodeBase* sensor) {
    m_frameLists[WebSocketSensorList].Add(sensor);
}

void RootContext::RemoveWebSocketSensor(NodeBase* sensor) {
    m_frameLists[WebSocketSensorList].Remove(sensor);
}

int RootContext::UpdateWebSocketSensors() {
    int served = 0;
    m_frameLists[WebSocketSensorList].ForEach([&](NodeBase* node) {
        if (static_cast<WebSocketSensorBase*>(node)->Update())
            ++served;
    });
    // A copy: an update's events may load or drop an Inline scene.
    const std::vector<RootContext*> children = m_childContexts;
    for (RootContext* child : children)
        if (child)
            served += child->UpdateWebSocketSensors();
    return served;
}

void RootContext::QueueScript(NodeBase* script) {
    m_frameLists[NewScriptList].Add(script);
}

void RootContext::RemoveScript(NodeBase* script) {
    m_frameLists[NewScriptList].Remove(script);
}

void RootContext::ReleaseMadeScripts() {
    // Held while they let go: a Script that held only itself goes when its hold here is dropped.
    std::vector<SPtr<NodeBase>> alive;
    for (NodeBase* script : m_madeScripts.GetNodes())
        if (script->GetRefCount() > 0)
            alive.emplace_back(script);
    for (const SPtr<NodeBase>& script : alive)
        static_cast<ScriptBase*>(script.Get())->ReleaseHeldNodes();
}

void RootContext::ClearNewScripts() {
    m_frameLists[NewScriptList].Clear();
}

void RootContext::AddGUISensor(NodeBase* sensor) {
    m_frameLists[GUISensorList].Add(sensor);
}

void RootContext::QueueGUISensor(NodeBase* sensor) {
    m_frameLists[QueuedGUISensorList].Add(sensor);
}

void RootContext::RemoveGUISensor(NodeBase* sensor) {
    m_frameLists[GUISensorList].Remove(sensor);
    m_frameLists[QueuedGUISensorList].Remove(sensor);
}

void RootContext::AddNetworkSensor(NodeBase* sensor) {
    std::lock_guard<std::mutex> guard(m_networkSensorLock);
    m_networkSensors.Add(sensor);
}

void RootContext::RemoveNetworkSensor(NodeBase* sensor) {
    std::lock_guard<std::mutex> guard(m_networkSensorLock);
    m_networkSensors.Remove(sensor);
}

std::vector<NodeBase*> RootContext::GetNetworkSensors() const {
    std::lock_guard<std::mutex> guard(m_networkSensorLock);
    return m_networkSensors.GetNodes();
}

void RootContext::AddAvatar(AvatarBase* avatar) {
    if (avatar && std::find(m_avatars.begin(), m_avatars.end(), avatar) == m_avatars.end())
        m_avatars.push_back(avatar);
}

void RootContext::RemoveAvatar(AvatarBase* avatar) {
    m_avatars.erase(std::remove(m_avatars.begin(), m_avatars.end(), avatar), m_avatars.end());
}

bool RootContext::UpdateAvatars(float frameTime) {
    bool moved = false;
    // A copy, and each still listed before its step: a step may bind a viewpoint whose scene makes or
    // drops an avatar.
    std::vector<AvatarBase*> avatars = m_avatars;
    for (AvatarBase* avatar : avatars) {
        if (std::find(m_avatars.begin(), m_avatars.end(), avatar) != m_avatars.end())
            moved |= avatar->Update(frameTime);
    }
    std::vector<RootContext*> children = m_childContexts;
    for (RootContext* child : children)
        moved |= child->UpdateAvatars(frameTime);
    return moved;
}

void RootContext::ReleasePointingSensors() {
    std::vector<AvatarBase*> avatars = m_avatars;
    for (AvatarBase* avatar : avatars)
        avatar->ReleasePointingSensors();
}

void RootContext::AddExternProtoLoad(ProtoDefinition* declaration) {
    if (m_externProtoLoads.Add(declaration))
        declaration->AddRef();
}

void RootContext::RemoveExternProtoLoad(ProtoDefinition* declaration) {
    if (m_externProtoLoads.Remove(declaration))
        declaration->Release();
}

std::vector<ProtoDefinition*> RootContext::GetExternProtoLoads() const {
    std::vector<ProtoDefinition*> declarations;
    declarations.reserve(m_externProtoLoads.GetCount());
    for (NodeBase* entry : m_externProtoLoads.GetNodes())
        declarations.push_back(static_cast<ProtoDefinition*>(entry));
    return declarations;
}

SPtr<ProtoDefinition> RootContext::TakeFirstExternProtoLoad() {
    NodeBase* first = m_externProtoLoads.PopFront();
    if (!first)
        return nullptr;
    SPtr<ProtoDefinition> declaration(static_cast<ProtoDefinition*>(first));
    first->Release();
    return declaration;
}

void RootContext::ClearExternProtoLoads() {
    // Off the list before they are let go: letting one go may reach the list.
    const std::vector<NodeBase*> declarations = m_externProtoLoads.GetNodes();
    m_externProtoLoads.Clear();
    for (NodeBase* declaration : declarations)
        declaration->Release();
}

void RootContext::AddSceneNode(NodeBase* node) {
    if (node && std::find(m_sceneNodes.begin(), m_sceneNodes.end(), node) == m_sceneNodes.end())
        m_sceneNodes.push_back(node);
}

void RootContext::RemoveSceneNode(NodeBase* node) {
    std::erase(m_sceneNodes, node);
}

void RootContext::ClearSceneNodes() {
    m_sceneNodes.clear();
}

void RootContext::UnbindFromLayers(NodeBase* bindable) {
    // Copied: an unbind can make a layer leave the list.
    const std::vector<NodeBase*> own = m_sceneNodes;
    for (NodeBase* node : own)
        node->RequestUnbind(bindable);
    RootContext* top = GetTopContext();
    if (!top || top == this)
        return;
    const std::vector<NodeBase*> topNodes = top->m_sceneNodes;
    for (NodeBase* node : topNodes)
        node->RequestUnbind(bindable);
}

void RootContext::RemoveViewpointFromLayers(NodeBase* viewpoint) {
    const std::vector<NodeBase*> own = m_sceneNodes;
    for (NodeBase* node : own)
        node->UnregisterViewpoint(viewpoint);
    RootContext* top = GetTopContext();
    if (!top || top == this)
        return;
    const std::vector<NodeBase*> topNodes = top->m_sceneNodes;
    for (NodeBase* node : topNodes)
        node->UnregisterViewpoint(viewpoint);
}

void RootContext::AddFreeCacheNode(NodeBase* node) {
    m_freeCacheQueue.Add(node);
}

void RootContext::AddPreprocessNode(NodeBase* node) {
    m_preprocessQueue.Add(node);
}

void RootContext::SetFreeCacheVisitorFactory(FreeCacheVisitorFactory factory) {
    g_freeCacheVisitorFactory = factory;
}

void RootContext::FreeQueuedCaches() {
    while (NodeBase* node = m_freeCacheQueue.PopFront()) {
        if (!g_freeCacheVisitorFactory)
            continue;
        std::unique_ptr<ReadVisitorBase> visitor = g_freeCacheVisitorFactory(m_browser);
        if (visitor)
            node->ConstAccept(*visitor);
    }
}

} // namespace core
