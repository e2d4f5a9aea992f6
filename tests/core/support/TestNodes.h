#pragma once

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/fields/SFField.h"
#include "core/module/SPtr.h"
#include "core/names/Namespace.h"
#include "core/nodetable/NodeData.h"
#include "core/scene/RootContext.h"

#include <string>
#include <utility>
#include <vector>

namespace core::graphtest {

// A field table the tests fill; it owns its entries.
class TestNodeData : public NodeData {
public:
    TestNodeData(std::string name, std::vector<std::pair<std::string, int>> fields);
    ~TestNodeData() override;
};

// A scene context; an outer context makes it the scene of an Inline inside that one.
class TestContext : public RootContext {
public:
    explicit TestContext(TestContext* outer = nullptr);
    ~TestContext() override;

    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    RootContext* GetTopContext() override { return m_outer ? m_outer->GetTopContext() : this; }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override;
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    // A scene root is the scope of its content.
    NodeBase* GetExecutionContext(bool) override { return this; }
    const NodeBase* GetExecutionContext(bool) const override { return this; }
    Namespace* GetNamespace(bool) override { return &m_namespace; }
    const Namespace* GetNamespace(bool) const override { return &m_namespace; }
    NodeBase* IsInProtoDefinition() const override { return nullptr; }

private:
    TestContext* m_outer;
    Namespace m_namespace{nullptr, this};
};

// A node with one field of each kind the tests need. Its input handlers store the value,
// send the field's event and record the delivery.
class TestNode : public NodeBase {
public:
    enum Field : uint16_t { Value, Output, Input, Init, Text, Translation, IsActive, List };

    explicit TestNode(RootContext* context, uint16_t type = 1);
    ~TestNode() override;

    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    NodeField* GetField(uint16_t index) override;
    void SetField(uint16_t index, NodeField* value) override;
    NodeData* GetNodeData() const override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    NodeBase* GetExecutionContext(bool enclosing) override;
    void OnChildChanged(uint16_t type, uint16_t index) override { childChanges.emplace_back(type, index); }
    ExportImportList* GetExportList() override { return exports; }

    void SetScope(NodeBase* scope) { m_scope = scope; }
    using NodeBase::CopyField;
    using NodeBase::SetNodeType;

    SF<float> value, output, input, init;
    SF<std::string> text;
    SF<float> translation;
    SF<bool> isActive;
    MF<float> list;

    // Values delivered to the value field, in order.
    std::vector<float> received;
    std::vector<std::pair<uint16_t, uint16_t>> childChanges;
    ExportImportList* exports = nullptr;

private:
    NodeBase* m_scope = nullptr;
};

// A node-holding field of an owner node; it holds a reference to each node it links.
class TestParentField : public SFField {
public:
    explicit TestParentField(NodeBase* owner) : m_owner(owner) {}
    ~TestParentField() override;

    void Assign(const NodeField&, Namespace*) override {}
    int GetType() const override { return 10; }
    NodeBase* GetOwnerNode() const override { return m_owner; }
    int GetValueSize() const override { return sizeof(void*); }

    void Hold(NodeBase* node);
    void Drop(NodeBase* node);

private:
    NodeBase* m_owner;
    std::vector<SPtr<NodeBase>> m_held;
};

} // namespace core::graphtest
