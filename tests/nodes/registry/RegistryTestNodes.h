#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/FieldTableNode.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootContext.h"
#include "services/Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace core::registry_test {

// A free-standing context for sample and test nodes.
class TestContext : public RootContext {
public:
    explicit TestContext(Registry* registry) : RootContext(registry, nullptr) {}
    RootContext* GetTopContext() override { return this; }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
};

// Records every test-node construction and destruction by type number.
struct Journal {
    static std::vector<int>& Constructed();
    static std::vector<int>& Destroyed();
    static void Clear();
};

// Shared by the test node classes: the visit and clone operations they do not need.
template <class T, class Base = NodeBase> class TestNode : public FieldTableNode<T, Base> {
public:
    TestNode(RootContext* context, uint16_t type) : FieldTableNode<T, Base>(context) {
        this->SetNodeType(type);
        Journal::Constructed().push_back(type);
    }
    ~TestNode() override { Journal::Destroyed().push_back(this->GetNodeType()); }
    NodeBase* Clone(NodeField*, Namespace*) override {
        T* copy = new T(this->GetRootContext(false));
        copy->SetFieldTable(this->GetFieldTable());
        return copy;
    }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
};

// A box: two initializeOnly fields whose handlers store, announce and mark the node.
class TestBox : public TestNode<TestBox> {
public:
    explicit TestBox(RootContext* context) : TestNode(context, 16) { size.GetValue() = {2, 2, 2}; }
    static void BuildFieldTable(FieldTable<TestBox>& table);

    void SetSize(NodeField* value);
    void SetSolid(NodeField* value);

    SF<Vec3<float>> size;
    SF<bool> solid{true};
};

// A metadata node, for the metadata field's category.
class TestMetadataString : public TestNode<TestMetadataString> {
public:
    explicit TestMetadataString(RootContext* context) : TestNode(context, 119) {}
    static void BuildFieldTable(FieldTable<TestMetadataString>& table) { table.SetName("MetadataString"); }
};

// Event names: an inputOutput, an outputOnly and an inputOnly field.
class TestTransform : public TestNode<TestTransform> {
public:
    explicit TestTransform(RootContext* context) : TestNode(context, 216) {}
    static void BuildFieldTable(FieldTable<TestTransform>& table);

    SF<Vec3<float>> translation;
    SF<bool> isActive;
    SF<float> fraction;
    int fractionCount = 0;
};

// A field declared by an abstract base and reached through its virtual pair.
class TestGeometryBase : public NodeBase {
public:
    using NodeBase::NodeBase;
    virtual NodeField* GetCoordField() = 0;
    virtual void SetCoord(NodeField* value) = 0;
};

class TestFaceSet : public TestNode<TestFaceSet, TestGeometryBase> {
public:
    explicit TestFaceSet(RootContext* context) : TestNode(context, 85) {}
    static void BuildFieldTable(FieldTable<TestFaceSet>& table);

    NodeField* GetCoordField() override { return &coord; }
    void SetCoord(NodeField* value) override;

    SF<int> coord;
    int coordCount = 0;
};

// A node with a table of its own, as the nodes that declare fields per node have.
class TestScript : public NodeBase {
public:
    static constexpr bool kHasOwnFieldTable = true;

    explicit TestScript(RootContext* context);
    ~TestScript() override;
    static void BuildFieldTable(FieldTable<TestScript>& table);

    // False when the name is taken.
    bool AddField(int typeCode, const std::string& name, int accessCode);

    NodeField* GetField(uint16_t index) override;
    void SetField(uint16_t index, NodeField* value) override;
    NodeData* GetNodeData() const override { return m_table.get(); }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}

private:
    std::unique_ptr<FieldTable<TestScript>> m_table;
    std::vector<std::unique_ptr<NodeField>> m_fields;
};

// A registry with its node table and a sample context, as the application shell sets up.
struct TestRegistry {
    TestRegistry() { registry.SetNodeTable(&table); }
    ~TestRegistry() { registry.SetNodeTable(nullptr); }
    Registry registry;
    NodeTable table{&registry};
    TestContext context{&registry};
};

} // namespace core::registry_test
