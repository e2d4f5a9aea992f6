#pragma once

#include "core/abstract/VisitableBase.h"
#include "core/node/ParentFieldList.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/routes/RouteList.h"
#include "core/util/PackedAllocation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

template <typename T> class Vec3;
class BrowserContext;
class ExportImportList;
class GroupInterface;
class Namespace;
class NodeData;
class NodeField;
class RootContext;
class RootContextLink;
class Route;
class SceneBase;

// Base of every node: flags, the creating root context, the node type number, the DEF
// id, the fields that hold the node, the routes that lead into it and its execution
// context, plus the upward walks of the scene graph.
class NodeBase : public VisitableBase {
public:
    enum Flag : uint8_t {
        FlagPreprocess = 0x01,
        FlagEnvSensor = 0x02,
        FlagChanged = 0x04,
        FlagChildChanged = 0x08,
        FlagExported = 0x10,
        FlagInvalid = 0x20,
        // Held by an Inline's export list, published or not: the node leaves it when it goes.
        FlagInExportList = 0x40,
    };
    // The flags a node takes over from the subtree below it, and the flags that mark it changed.
    static constexpr uint8_t kSubtreeFlags = FlagPreprocess | FlagEnvSensor;
    static constexpr uint8_t kChangeFlags = FlagChanged | FlagChildChanged;
    // Abstract type code of X3DNode.
    static constexpr int kNodeTypeCode = 33;

    // Packed per size, so a world's nodes lie in the order its file made them.
    static void* operator new(size_t bytes) { return AllocatePacked(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { FreePacked(block, bytes); }

    explicit NodeBase(RootContext* rootContext);
    // How many nodes this thread has made so far (the prototype expansion budget counts with it).
    static uint64_t CreatedOnThisThread();
    NodeBase(const NodeBase&) = delete;
    NodeBase& operator=(const NodeBase&) = delete;
    ~NodeBase() override;

    virtual void GetTypes(std::vector<int>& types) const;
    virtual bool IsOfType(int code) const;
    virtual bool IsUrlContentNode() const { return false; }
    // Gives the node a DEF name in its enclosing namespace; -1 without namespace.
    virtual int64_t SetName(const std::string& name);
    virtual void RemoveName();
    virtual bool AddParent(NodeField* field);
    virtual bool RemoveParent(NodeField* field);
    virtual NodeField* GetField(uint16_t index) = 0;
    // Stores a routed value through the field's input handler.
    virtual void SetField(uint16_t index, NodeField* value) = 0;
    // False where SetField ignores a value for the field (an output of a built-in node has no handler).
    virtual bool HasInputHandler(uint16_t) const { return true; }
    virtual uint16_t GetFieldIndex(std::string_view name) const;
    virtual NodeData* GetNodeData() const = 0;
    // The PROTO declaration the node lies in, or null.
    virtual NodeBase* IsInProtoDefinition() const;
    virtual NodeBase* GetExecutionContext(bool enclosing);
    virtual const NodeBase* GetExecutionContext(bool enclosing) const;
    virtual Namespace* GetNamespace(bool enclosing);
    virtual const Namespace* GetNamespace(bool enclosing) const;
    virtual bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound);
    virtual void RequestUnbind(NodeBase*) {}
    virtual bool RegisterViewpoint(NodeBase* viewpoint);
    virtual void UnregisterViewpoint(NodeBase*) {}
    virtual void GetBBoxSize(Vec3<float>& size) const;
    virtual void GetBBoxCenter(Vec3<float>& center) const;
    // Clears the change marks; grouping nodes recompute their box.
    virtual bool UpdateBounds(bool callerChanged = false);
    virtual ExportImportList* GetExportList() { return nullptr; }
    // A copy of the node for the parent field, named and linked in the target namespace.
    virtual NodeBase* Clone(NodeField* parentField, Namespace* target) = 0;
    virtual void NotifyParentsChanged(uint16_t childType, uint16_t fieldIndex);
    virtual void OnChildChanged(uint16_t, uint16_t) {}
    // A node held in one of this node's fields was marked changed while it was unmarked (before this node
    // is marked in turn).
    virtual void OnChildMarked(const NodeField&, NodeBase&) {}
    virtual SceneBase* GetScene() { return nullptr; }
    virtual RootContext* GetRootContext(bool enclosing) const;
    // A message naming a field value the node cannot use, or nothing when it is usable.
    virtual std::optional<std::string> Validate() { return std::nullopt; }
    virtual float GetLoadProgress() const { return 1.0f; }
    virtual GroupInterface* GetGroupInterface() { return nullptr; }
    virtual const GroupInterface* GetGroupInterface() const { return nullptr; }

    uint8_t GetFlags() const { return m_flags; }
    bool HasFlag(uint8_t flag) const { return (m_flags & flag) != 0; }
    void SetFlags(uint8_t flags) { m_flags |= flags; }
    void ClearFlags(uint8_t flags) { m_flags &= static_cast<uint8_t>(~flags); }
    uint16_t GetNodeType() const { return m_nodeType; }
    // Where the root that holds the node keeps its box (RootChildBounds); a root checks it is its own.
    uint32_t GetBoundsSlot() const { return m_boundsSlot; }
    void SetBoundsSlot(uint32_t slot) { m_boundsSlot = slot; }
    NodeField* GetMetadataField() const { return &m_metadata; }

    // The browser the node's root context belongs to; null for a node outside any context.
    BrowserContext* GetBrowserContext() const;
    const ParentFieldList& GetParentFields() const { return m_parents; }
    size_t GetParentCount() const { return m_parents.size(); }
    NodeBase* GetFirstParent() const;
    NodeBase* FindParentShape() const;
    bool IsSelfOrAncestor(const NodeBase* node) const;
    // The longest chain of child links below the node, as far as it ever grew (a removal does not lower
    // it). Every walk of the scene descends at most this far from the node.
    uint16_t GetHeight() const { return m_height; }
    // The deepest graph a scene may have: walks recurse once a level, and a chain of many thousands of
    // levels (a script nesting groups in a loop, a file chaining USEs) would end in a stack overflow.
    static constexpr uint16_t kMaxHeight = 2048;
    // Raises the heights of the owner and of its ancestors for `child` placed under it; false, with
    // nothing changed, when some node would go past kMaxHeight.
    static bool GrowHeightFor(NodeBase& owner, const NodeBase& child);
    // Raises only the owner's height for `child`, for an owner whose own owners are still being built
    // and will be raised after it; false, with nothing changed, past kMaxHeight.
    static bool RaiseOwnHeight(NodeBase& owner, const NodeBase& child);
    void MarkChanged();
    void MarkChildChanged();
    // Event-name lookups that also accept a 4-character prefix or an 8-character suffix.
    uint16_t GetInputFieldIndex(std::string_view name) const;
    uint16_t GetOutputFieldIndex(std::string_view name) const;

    int64_t GetNameId() const { return m_defId; }
    void ResetNameId() { m_defId = -1; }
    std::string GetName() const;
    void CopyName(const NodeBase& source, Namespace* target);
    void CopyFields(const NodeBase& source, Namespace* target);
    void DetachFromParents();
    void DeleteOutputRoutes();
    void AddIncomingRoute(Route* route);
    void RemoveIncomingRoute(Route* route);
    // The routes that lead into the node, newest first.
    std::vector<Route*> GetIncomingRoutes() const { return m_routes.Snapshot(); }
    size_t GetIncomingRouteCount() const { return m_routes.Size(); }

    // Whether the parent field passes upward walks: not a Script's field, and of a
    // prototype instance only its body field.
    static bool IsCountingParentField(const NodeField* field);
    // Whether the parent field only keeps a reference to the node: a field or value of a Script, a field
    // of no node (a value on its way), or one that says so (SFGenericNode::IsReferenceOnly).
    static bool IsReferenceLink(const NodeField* field);
    // Whether a parent field other than a reference link holds the node.
    bool HasPlacingParent() const;

protected:
    void SetNodeType(uint16_t type) { m_nodeType = type; }
    // For a node whose children were all let go on a refusal.
    void ForgetHeight() { m_height = 0; }
    // Copies one field for a clone, following the IS connections of prototype bodies.
    void CopyField(NodeField& target, uint16_t index, const NodeField& source, Namespace* ns);
    // SetName against a given namespace.
    int64_t SetNameIn(Namespace* space, const std::string& name);
    // For a root context that is its own root context, once its link is made.
    void LinkToOwnContext(RootContextLink* link);

private:
    uint8_t m_flags = FlagChanged | FlagChildChanged;
    // In the padding after the flags: it costs a node nothing.
    uint16_t m_height = 0;
    // Shared by every node of one root context; the context cuts it when it goes.
    RootContextLink* m_contextLink;
    uint16_t m_nodeType = 0;
    // In the padding before the DEF id: it costs a node nothing.
    uint32_t m_boundsSlot = ~0u;
    int64_t m_defId = -1;
    ParentFieldList m_parents;
    RouteList m_routes{RouteList::ByDestination};
    NodeBase* m_executionContext = nullptr;
    // Inline: every node has the field, and most never hold a metadata node in it. Declared last, so it
    // lets go of its node after the node's names and routes are gone, as the node's destructor expects.
    mutable SFNodeDataType<NodeCategoryMetadata> m_metadata{this};
};

// The first node of a prototype instance's body, or null.
NodeBase* FirstProtoBodyNode(NodeBase* instance);

// The node itself, or for a prototype instance the first node of its body, resolved again. Inline: the
// walk and the drawing resolve every shape's parts each frame, and nearly none is an instance.
inline NodeBase* ResolveProtoInstance(NodeBase* node) {
    // Bounded: each step enters a body, and bodies do not contain their own instance.
    while (node && node->GetNodeType() == NodeTypeProto)
        node = FirstProtoBodyNode(node);
    return node;
}

} // namespace core
