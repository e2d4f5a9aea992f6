#pragma once

#include "core/math/Vec3.h"
#include "core/module/SPtr.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootChildBounds.h"
#include "core/scene/RootContext.h"
#include "core/scene/Scene.h"
#include "core/scene/ViewpointList.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace core {

class AvatarBase;
class ExternProtoResolver;
class MFURL;
class NavigationInfoBase;
class StackHandler;
class StackHandler2D;
class GroupInterface;
class NodeData;
class ProtoDefinition;
class ViewpointBase;

// A scene: the top world or the scene of a loaded Inline. It holds the scene's top-level nodes, its
// DEF scope, its bindable stacks, its viewpoints, its avatar and its view description.
class RootNode : public RootContext {
public:
    // Load states.
    enum State : int32_t {
        StateUrlSet = 0,
        StateQueued = 1,
        StateParsing = 2,
        StateParsed = 3,
        StateCachesBuilt = 4,
        StateCurrent = 5,
    };

    RootNode(BrowserContext* browser, RootContext* outer);
    ~RootNode() override;

    // RootContext
    RootContext* GetTopContext() override;

    // NodeBase
    void Accept(NodeVisitorBase& visitor) override;
    void ConstAccept(ReadVisitorBase& visitor) const override;
    NodeField* GetField(uint16_t index) override;
    void SetField(uint16_t index, NodeField* value) override;
    bool HasInputHandler(uint16_t) const override { return false; }
    NodeData* GetNodeData() const override;
    NodeBase* IsInProtoDefinition() const override;
    NodeBase* GetExecutionContext(bool enclosing) override;
    const NodeBase* GetExecutionContext(bool enclosing) const override;
    Namespace* GetNamespace(bool enclosing) override;
    const Namespace* GetNamespace(bool enclosing) const override;
    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    void RequestUnbind(NodeBase* bindable) override;
    bool RegisterViewpoint(NodeBase* viewpoint) override;
    void UnregisterViewpoint(NodeBase* viewpoint) override;
    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    bool UpdateBounds(bool callerChanged = false) override;
    void OnChildMarked(const NodeField& field, NodeBase& child) override;
    NodeBase* Clone(NodeField* parent, Namespace* target) override;
    SceneBase* GetScene() override;
    GroupInterface* GetGroupInterface() override;
    const GroupInterface* GetGroupInterface() const override;

    int32_t GetState() const;
    void SetState(int32_t state);
    // The world's file could not be read whole (or at all): what was read is shown, and the window says so.
    bool HasReadFailed() const { return m_readFailed; }
    void SetReadFailed(bool failed) { m_readFailed = failed; }

    void RegisterSceneNode(NodeBase* node);
    // Keeps a node made through the scene-access interface alive for the life of the scene.
    void AddCreatedNode(NodeBase* node);

    RootContext* GetOuterContext() const { return m_outer; }
    AvatarBase* GetAvatar() const { return m_avatar.get(); }
    StackHandler& GetStackHandler() { return *m_stacks; }
    const StackHandler& GetStackHandler() const { return *m_stacks; }
    StackHandler2D& GetStackHandler2D() { return *m_stacks2D; }
    MFGenericNode& GetChildren() { return m_children; }
    const MFGenericNode& GetChildren() const { return m_children; }
    MFGenericNode& GetCreatedNodes() { return m_createdNodes; }
    const std::vector<NodeBase*>& GetViewpoints() const { return m_viewpoints.Get(); }
    Scene<RootNode>& GetRootScene() { return m_scene; }
    const Scene<RootNode>& GetRootScene() const { return m_scene; }

    const std::string& GetBaseUrl() const { return m_baseUrl; }
    void SetBaseUrl(const std::string& url) { m_baseUrl = url; }
    const std::string& GetWorldUrl() const { return m_worldUrl; }
    void SetWorldUrl(const std::string& url) { m_worldUrl = url; }

    NodeBase* GetWorldInfo() const { return m_worldInfo; }
    void SetWorldInfo(NodeBase* node) { m_worldInfo = node; }
    NodeBase* GetLayerSet() const { return m_layerSet; }
    void SetLayerSet(NodeBase* node) { m_layerSet = node; }

    bool HasPointingSensors() const { return m_hasPointingSensors != 0; }
    // Marks this root and every root around it.
    void SetHasPointingSensors();
    uint32_t GetDropSensorCount() const { return m_dropSensors; }
    void AddDropSensor() { ++m_dropSensors; }
    void RemoveDropSensor();

    // The outermost scene root around this one; itself when it is the outermost.
    RootNode* GetTopRoot();
    // The scenes read from EXTERNPROTO files, by full URL; kept by the top root.
    RootNode* FindPrototypeFile(const std::string& url) const;
    // An EXTERNPROTO declaration whose file is still downloading, with the reader that finishes it
    // (listed once). The frames resolve it once the file is here.
    void WaitForExternProtoFile(ProtoDefinition* declaration, const ExternProtoResolver* resolver);
    // Hands the waiting declarations to their readers again; true when one of them was resolved.
    bool ResolveArrivedExternProtos();
    bool WaitsForExternProtoFiles() const { return !m_externProtoWaits.empty(); }
    void AddPrototypeFile(const std::string& url, RootNode* file);
    // Fetches one URL of an EXTERNPROTO declaration and lets a scene reader enter it in the table.
    bool LoadExternProtoFile(MFURL& urlList, unsigned index);
    // The prototype files whose reading is under way, so a chain back to one of them can be stopped.
    bool IsReadingPrototypeFile(const std::string& url) const;
    void BeginPrototypeFileRead(const std::string& url);
    void EndPrototypeFileRead(const std::string& url);

    // The loads of files into the world (Inlines, GeoLOD tiles, worlds its scripts' scripts read), counted
    // on its top root; the count and the flag that the limit was said, each taken and changed in one step.
    uint32_t AddInlineLoad() { return ++m_inlineLoads; }
    bool TakeInlineLimitNotice() { return !m_inlineLimitSaid.exchange(true); }
    bool InlineLimitReached() const { return m_inlineLimitSaid.load(); }

private:
    // The answers of the scene's view.
    friend class Scene<RootNode>;
    NodeBase* GetSceneNode() { return this; }
    AvatarBase* GetSceneAvatar() const { return m_avatar.get(); }
    ViewpointBase* GetBoundViewpointNode() const;
    NavigationInfoBase* GetBoundNavigationInfoNode() const;
    const std::vector<NodeBase*>& GetSceneViewpoints() const { return m_viewpoints.Get(); }
    Vec3<float> GetSceneCenter() const;
    // False for an empty world and for a 2D world: one whose only top node is a Layer2D, a Layer3D or an
    // OrderedGroup.
    bool IsSceneNavigable() const;

    RootContext* m_outer;
    std::unique_ptr<AvatarBase> m_avatar;
    // Before the children: it hears of them until the list is gone.
    RootChildBounds m_childBounds;
    RootChildList m_children;
    MFGenericNode m_createdNodes;
    std::unique_ptr<Namespace> m_namespace;
    std::unique_ptr<StackHandler> m_stacks;
    std::unique_ptr<StackHandler2D> m_stacks2D;
    ViewpointList m_viewpoints;
    Scene<RootNode> m_scene;
    int32_t m_state = StateCachesBuilt;
    bool m_readFailed = false;
    mutable std::mutex m_stateLock;
    std::string m_baseUrl;
    std::string m_worldUrl;
    NodeBase* m_worldInfo = nullptr;
    NodeBase* m_layerSet = nullptr;
    uint8_t m_hasPointingSensors = 0;
    uint32_t m_dropSensors = 0;
    Vec3<float> m_bboxCenter;
    Vec3<float> m_bboxSize;
    std::unique_ptr<NodeData> m_fieldTable;
    std::unique_ptr<GroupInterface> m_groupInterface;
    std::map<std::string, SPtr<RootNode>> m_prototypeFiles;
    std::vector<std::pair<SPtr<ProtoDefinition>, const ExternProtoResolver*>> m_externProtoWaits;
    std::vector<std::string> m_readingPrototypeFiles;
    std::atomic<uint32_t> m_inlineLoads{0};
    std::atomic<bool> m_inlineLimitSaid{false};
};

} // namespace core
