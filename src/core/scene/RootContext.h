#pragma once

#include "core/module/ModelFileInfo.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/scene/NodeList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace core {

class AvatarBase;
class BrowserContext;
class ProtoDefinition;
class ReadVisitorBase;
class Route;
class RootContextLink;

// The runtime state of one scene: the pending routes of its event cascade, the contexts of the
// Inline scenes loaded inside it and the lists of nodes that every frame walks.
class RootContext : public NodeBase {
public:
    RootContext(BrowserContext* browser, RootContext* rootContext);
    ~RootContext() override;

    // The outermost context; its pending flag tells that some context has work.
    virtual RootContext* GetTopContext() = 0;

    // The context this scene was made for. It stands in for the node's own answer (that of its root
    // context) so that a context standing alone, with no root context above it, still has one.
    BrowserContext* GetBrowserContext() const { return m_browser; }
    // The link the nodes made for this context hold: cut when the context goes, so that a node held from
    // outside (by a page or a Java object) finds no root, browser or execution context instead of a freed one.
    RootContextLink* ShareLink();

    void AddChildContext(RootContext* context);
    void RemoveChildContext(RootContext* context);
    const std::vector<RootContext*>& GetChildContexts() const { return m_childContexts; }

    // Appends the route to this context's pending list and marks the top context pending.
    void QueueRoute(Route* route);
    void SetChildPending() { m_pending = 1; }
    bool IsPending() const { return m_pending != 0; }
    // Nulls every pending entry of the route; the entries go at the end of the cascade.
    void RemovePendingRoute(Route* route);
    size_t GetPendingRouteCount() const { return m_pendingRoutes.size(); }

    // Delivers the queued routes here and in the child contexts; returns the deliveries.
    int DeliverRoutes();
    // Closes the cascade: counts reset, and routes still waiting carried into the next one.
    void EndCascade();
    // Delivers and clears everything a new world queued while it was being built.
    void FlushRoutes();

    // Per-frame node lists, walked in insertion order.
    enum FrameList {
        ScriptList,
        NewScriptList,
        TimeDependentList,
        FollowerList,
        JoystickSensorList,
        KelvraSensorList,
        KeySensorList,
        MouseSensorList,
        GestureSensorList,
        GUISensorList,
        QueuedGUISensorList,
        LoadedInlineList,
        WebSocketSensorList,
        // Every Sound and Sound2D made here, in the scene or not: the hearing walk runs only when a
        // context of the world lists one.
        SoundList,
        // Every LayerSet made here: the frame looks for the world's set among its nodes only when one exists.
        LayerSetList,
        FrameListCount
    };

    // Each node once; false when it was already listed.
    bool AddToFrameList(FrameList list, NodeBase* node);
    bool RemoveFromFrameList(FrameList list, NodeBase* node);
    NodeList& GetFrameList(FrameList list) { return m_frameLists[list]; }
    const NodeList& GetFrameList(FrameList list) const { return m_frameLists[list]; }
    // Whether the list has a node here or in a child context (a loaded Inline scene).
    bool AnyListed(FrameList list) const;

    // Hands a key press or release to every key-device sensor here, in list order, then to those of the
    // child contexts.
    void DispatchKeyPress(int keyCode, bool repeat);
    void DispatchKeyRelease(int keyCode);

    void QueueScript(NodeBase* script);
    void RemoveScript(NodeBase* script);
    void ClearNewScripts();
    // Every Script made with this context, prototype declarations' included, for as long as it lives.
    void AddMadeScript(NodeBase* script) { m_madeScripts.Add(script); }
    void RemoveMadeScript(NodeBase* script) { m_madeScripts.Remove(script); }
    size_t GetMadeScriptCount() const { return m_madeScripts.GetCount(); }
    void AddGUISensor(NodeBase* sensor);
    void QueueGUISensor(NodeBase* sensor);
    void RemoveGUISensor(NodeBase* sensor);

    // Guarded by the network-sensor lock: the network code reaches the list from other threads.
    void AddNetworkSensor(NodeBase* sensor);
    void RemoveNetworkSensor(NodeBase* sensor);
    std::vector<NodeBase*> GetNetworkSensors() const;

    // Lists a WebSocket sensor (a WebSocketSensorBase) for the frame's update, once.
    void AddWebSocketSensor(NodeBase* sensor);
    void RemoveWebSocketSensor(NodeBase* sensor);
    // Updates the sensors listed here, then those of the child contexts (loaded Inline scenes); returns
    // how many updates reported true.
    int UpdateWebSocketSensors();

    void AddAvatar(AvatarBase* avatar);
    void RemoveAvatar(AvatarBase* avatar);
    const std::vector<AvatarBase*>& GetAvatars() const { return m_avatars; }
    // One navigation step for every avatar here and in the child contexts; true when any moved.
    bool UpdateAvatars(float frameTime);
    // The avatars of this context only (layers and textures included, Inline scenes not).
    void ReleasePointingSensors();

    // Called on the top context; each declaration once, in the order they came.
    void AddExternProtoLoad(ProtoDefinition* declaration);
    void RemoveExternProtoLoad(ProtoDefinition* declaration);
    std::vector<ProtoDefinition*> GetExternProtoLoads() const;
    // The first declaration, off the list and held for the caller; null when none waits.
    SPtr<ProtoDefinition> TakeFirstExternProtoLoad();
    void ClearExternProtoLoads();

    void AddSceneNode(NodeBase* node);
    // A scene-owning node going away leaves the list.
    void RemoveSceneNode(NodeBase* node);
    const std::vector<NodeBase*>& GetSceneNodes() const { return m_sceneNodes; }
    void ClearSceneNodes();
    // Unbinds from the scene nodes of this context and of the top context.
    void UnbindFromLayers(NodeBase* bindable);
    void RemoveViewpointFromLayers(NodeBase* viewpoint);

    void AddFreeCacheNode(NodeBase* node);
    void AddPreprocessNode(NodeBase* node);
    NodeList& GetFreeCacheQueue() { return m_freeCacheQueue; }
    NodeList& GetPreprocessQueue() { return m_preprocessQueue; }
    // Frees the render caches of the queued nodes with the visitor that the render side installs.
    void FreeQueuedCaches();
    using FreeCacheVisitorFactory = std::unique_ptr<ReadVisitorBase> (*)(BrowserContext* browser);
    static void SetFreeCacheVisitorFactory(FreeCacheVisitorFactory factory);

    void SetLoadProgress(float progress) { m_loadProgress = progress; }
    float GetLoadProgress() const override { return m_loadProgress; }
    void SetBindAfterParse(bool bind) { m_bindAfterParse = bind ? 1 : 0; }
    bool GetBindAfterParse() const { return m_bindAfterParse != 0; }
    // 1 starts the avatar in "WALK", 0 in "EXAMINE".
    void SetNavigationDefault(bool walk) { m_navigationDefault = walk ? 1 : 0; }
    bool GetNavigationDefault() const { return m_navigationDefault != 0; }
    // The "config/script/useV8" setting, read once.
    bool UseV8() const;
    // The scene's own choice (META "UseV8"), which replaces the setting.
    void SetUseV8(bool on) { m_useV8 = on ? 1 : 0; }

    // The cursor files the scene's scripts named, in order; the window loads them and a script selects one
    // by its 1-based place.
    std::vector<std::string>& GetCursorFiles() { return m_cursorFiles; }
    void SetCursorIndex(int32_t index) { m_cursorIndex = index; }
    int32_t GetCursorIndex() const { return m_cursorIndex; }

    ModelFileInfo& GetFileInfo() { return m_fileInfo; }
    const ModelFileInfo& GetFileInfo() const { return m_fileInfo; }

    // Keeps a node that has lost its last holder alive until the cascade ends, so that the events it sent
    // on its way out are delivered; a closing scene holds nothing.
    void HoldUntilCascadeEnd(SPtr<NodeBase> node);

protected:
    // Forgets the queued routes without delivering them.
    void DropPendingRoutes();
    // For a closing scene: lets go of the nodes held to the end of the cascade, and holds no more.
    void ReleaseHeldNodes();
    // For a closing scene: the Scripts it made that are still alive let go of what they hold. A Script can
    // hold itself (a field of its own USEs it) or a node that leads back to it; without this it would
    // outlive its scene, holding its nodes and a context that is gone.
    void ReleaseMadeScripts();

private:
    [[gnu::noinline]] void AppendPendingRoute(Route* route, size_t slot);
    int WalkPendingRoutes();
    void PrefetchPendingRoute(size_t index) const;
    void ClearPendingRoutes();

    BrowserContext* m_browser;
    RootContextLink* m_link;
    std::vector<RootContext*> m_childContexts;
    uint8_t m_pending = 0;
    uint8_t m_flushGuard = 0;
    // Entries may be null; a route queued n times has n entries until the cascade ends.
    std::vector<Route*> m_pendingRoutes;
    // The entries before this one have been walked.
    size_t m_walkedRoutes = 0;
    // Counts the cascades begun here; a route's count of events belongs to one of them.
    uint64_t m_cascade = 1;
    // The routes one cascade carries into the next; kept so that its room is not made anew each frame.
    std::vector<Route*> m_carriedRoutes;
    std::vector<AvatarBase*> m_avatars;
    // Each one holds a reference of the list's: a declaration waiting for its file must not go before
    // the reader gets to it.
    NodeList m_externProtoLoads;
    std::vector<NodeBase*> m_sceneNodes;
    std::vector<SPtr<NodeBase>> m_heldToCascadeEnd;
    uint8_t m_closing = 0;
    std::array<NodeList, FrameListCount> m_frameLists;
    NodeList m_madeScripts;
    NodeList m_networkSensors;
    mutable std::mutex m_networkSensorLock;
    NodeList m_freeCacheQueue;
    NodeList m_preprocessQueue;
    ModelFileInfo m_fileInfo;
    uint8_t m_navigationDefault = 1;
    float m_loadProgress = 0.0f;
    uint8_t m_bindAfterParse = 0;
    std::vector<std::string> m_cursorFiles;
    int32_t m_cursorIndex = 0;
    static constexpr uint8_t kUseV8Unread = 0xFF;
    mutable uint8_t m_useV8 = kUseV8Unread;
};

} // namespace core
