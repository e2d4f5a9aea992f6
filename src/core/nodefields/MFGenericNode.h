#pragma once

#include "core/fields/MFField.h"
#include "core/module/SPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class NodeBase;
class Namespace;
class Proto;

// A field that holds an ordered list of nodes, each linked to the field and counted once.
class MFGenericNode : public MFField {
public:
    explicit MFGenericNode(NodeBase* owner);
    ~MFGenericNode() override;
    MFGenericNode(const MFGenericNode&) = delete;
    MFGenericNode& operator=(const MFGenericNode&) = delete;

    void Assign(const NodeField& source, Namespace* target) override;
    int GetType() const override;
    NodeBase* GetOwnerNode() const override;
    int GetValueSize() const override;
    uint64_t GetCount() const override;
    bool IsEmpty() const override;
    void Erase(uint64_t index) override;
    void Clear() override;
    // Category of the field's node type table; the generic field has none and accepts every node.
    virtual int GetCategory() const;
    virtual bool AcceptsNodeType(int nodeType) const;

    NodeBase* GetNode(uint64_t index) const {
        return index < m_nodes.size() ? m_nodes[index].Get() : nullptr;
    }
    const std::vector<SPtr<NodeBase>>& GetNodes() const { return m_nodes; }

    void AddNode(NodeBase* node);
    void NodeInsert(NodeBase* node);
    void InsertNode(NodeBase* node, int64_t index);
    void RemoveNode(NodeBase* node);
    // Lists that scripts build keep empty places: these grow the list with them and send no event.
    // SetNodeAt refuses (false) a node the field may not hold.
    bool SetNodeAt(uint64_t index, NodeBase* node);
    void Resize(uint64_t count);
    // Leaves the list as SetValueAndNotify of it with element `index` replaced by `node` would, without
    // touching the other elements: a node refused, like null, takes the element out, and one past the end is
    // appended. Sends no event; false when the list stayed as it was.
    bool WriteElement(uint64_t index, NodeBase* node);
    void SetValueAndNotify(const MFGenericNode& source);
    void CopyValue(const MFGenericNode& source);
    bool Equals(const MFGenericNode& other) const;

    NodeBase* CreateNode(int nodeType);
    Proto* CreateProto(const std::string& name);
    NodeBase* GetChildExecutionContext() const;
    bool IsOwnerOrAncestor(const NodeBase* node) const;
    // How many times any node list of this thread changed: a copy taken at one count still equals its list
    // while the count stays.
    static uint64_t ListChanges() { return t_listChanges; }
    // Told, before any node list of this thread changes, of the list and of the first place whose node may
    // change (the list's count for an append); null for none.
    using ChangeWatch = void (*)(const MFGenericNode& list, uint64_t first);
    static void SetChangeWatch(ChangeWatch watch) { t_changeWatch = watch; }

protected:
    // Every change of the list itself (not of its nodes) comes here.
    virtual void OnListChanged() {}

private:
    void _ListChanging(uint64_t first);
    void _UnlinkAll();
    bool _SameNodes(const std::vector<SPtr<NodeBase>>& other) const;

    std::vector<SPtr<NodeBase>> m_nodes;
    NodeBase* m_owner;
    static thread_local uint64_t t_listChanges;
    static thread_local ChangeWatch t_changeWatch;
};

} // namespace core
