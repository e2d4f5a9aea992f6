#pragma once

#include "core/fields/SF.h"
#include "core/module/SPtr.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/scene/RootContext.h"

#include <memory>
#include <string>
#include <vector>

namespace core::names_test {

class HolderField;

// A scope of its own: a scene root, or with an enclosing scope an Inline whose contents are
// named in its own namespace and which itself lies in the enclosing one.
class ScopeNode : public RootContext {
public:
    explicit ScopeNode(BrowserContext* browser, ScopeNode* enclosing = nullptr);
    ~ScopeNode() override;

    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    RootContext* GetTopContext() override { return m_enclosing ? m_enclosing->GetTopContext() : this; }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    NodeBase* GetExecutionContext(bool enclosing) override;
    const NodeBase* GetExecutionContext(bool enclosing) const override;
    Namespace* GetNamespace(bool enclosing) override;
    const Namespace* GetNamespace(bool enclosing) const override;
    ExportImportList* GetExportList() override { return &m_exports; }

    Namespace& GetOwnNamespace() { return m_namespace; }
    HolderField& GetHolder() { return *m_holder; }

private:
    ScopeNode* m_enclosing;
    Namespace m_namespace;
    ExportImportList m_exports;
    std::unique_ptr<HolderField> m_holder;
};

// A node with an inputOutput "value", an outputOnly "out" and an inputOnly "in" float field.
class LeafNode : public NodeBase {
public:
    enum Field : uint16_t { Value, Out, In };

    explicit LeafNode(RootContext* context);
    ~LeafNode() override;

    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    NodeField* GetField(uint16_t index) override;
    void SetField(uint16_t index, NodeField* value) override;
    NodeData* GetNodeData() const override;
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }

    SF<float> value, out, in;
    std::vector<float> received;
};

// Holds nodes for its owner scope and links them, which gives them that scope.
class HolderField : public SF<float> {
public:
    explicit HolderField(NodeBase* owner) : m_owner(owner) {}
    ~HolderField() override;
    NodeBase* GetOwnerNode() const override { return m_owner; }
    void Hold(NodeBase* node);
    void Drop(NodeBase* node);

private:
    NodeBase* m_owner;
    std::vector<SPtr<NodeBase>> m_nodes;
};

} // namespace core::names_test
