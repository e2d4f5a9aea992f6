/*
 * Builds a small scene graph in which one node class stands in for whatever type number it is
 * given, so tests can work with fields, prototypes and instances without the real node classes. A
 * World holds the registry, a node table filled with factories, the root and the declarations, and
 * its helpers create nodes against that root. A node's type number selects a field table shared by
 * its type, and the enum, the member array and that table must list the fields in the same order.
 * Input passing through SetField is counted and can be journalled, so a test can follow deliveries
 * across nodes.
 */
#pragma once

// Small concrete nodes and a world fixture for the node-field and prototype tests.

#include "core/abstract/GroupInterface.h"
#include "core/abstract/VisitDispatch.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/NodeFactoryBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNames.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/proto/ProtoFieldTable.h"
#include "core/routes/FieldRouteList.h"
#include "core/scene/RootContext.h"
#include "services/Registry.h"

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace protos_test {

using core::NodeBase;
using core::NodeField;

// Each value is a position, used both in GetField's array and in the order of the AddEntry calls
// in Table. For example 2 selects the member value and the third entry, "value". A new field has
// to take the same position in all three places.
enum TestField : uint16_t {
    kChildren = 0,   // MFNode children, inputOutput
    kNode = 1,       // SFNode of any type, inputOutput
    kValue = 2,      // SFFloat, inputOutput
    kOut = 3,        // SFFloat, outputOnly
    kIn = 4,         // SFFloat, inputOnly
    kInit = 5,       // SFFloat, initializeOnly
    kTime = 6,       // SFTime, inputOutput
    kAppearance = 7, // SFNode of category 2 (Appearance), inputOutput
};

// One node class standing in for any node type: the type number decides categories and names.
class TestNode : public NodeBase {
public:
    TestNode(core::RootContext* context, uint16_t type) : NodeBase(context) { SetNodeType(type); }
    // A clone placed under a parent with an owner takes its context from that owner, and otherwise
    // from the source. The call counter is not copied and starts at zero.
    TestNode(const TestNode& source, NodeField* parent, core::Namespace* target)
        : NodeBase(parent && parent->GetOwnerNode() ? parent->GetOwnerNode()->GetRootContext(false)
                                                    : source.GetRootContext(false)) {
        // The type comes first because GetNodeData picks its table by it, and the copying steps
        // below may need that table.
        SetNodeType(source.GetNodeType());
        label = source.label;
        if (parent)
            AddParent(parent);
        // A source with a negative name id brings no name into the target namespace.
        if (source.GetNameId() >= 0)
            CopyName(source, target);
        CopyFields(source, target);
    }
    // The routes go in this destructor's body because the field members still exist here and
    // virtual calls still reach this class. By the time the base destructor runs, neither holds.
    ~TestNode() override { DeleteOutputRoutes(); }

    void Accept(core::NodeVisitorBase&) override {}
    void ConstAccept(core::ReadVisitorBase& visitor) const override {
        core::DispatchConstVisit(static_cast<const NodeBase&>(*this), visitor);
    }
    NodeField* GetField(uint16_t index) override {
        // The order follows TestField. With eight members, index 7 answers appearance, while 8 or
        // 0xFFFF answers null.
        NodeField* fields[] = {&children, &node, &value, &out, &in, &init, &time, &appearance};
        return index < std::size(fields) ? fields[index] : nullptr;
    }
    // The input handlers: node fields take the value through their assign-and-notify operation.
    void SetField(uint16_t index, NodeField* v) override {
        // Counting and journalling come before the null check, so a delivery without a value still
        // shows up although no field changes.
        ++setFieldCalls;
        if (journal && !label.empty())
            journal->push_back(label);
        if (!v)
            return;
        // These casts are unchecked, so the caller must pass a field of the matching kind. The
        // other indices take a plain SetValue, and an index past the last field is ignored because
        // GetField answers null.
        if (index == kChildren)
            children.SetValueAndNotify(static_cast<core::MFGenericNode&>(*v));
        else if (index == kNode)
            node.SetValueAndNotify(static_cast<core::SFGenericNode&>(*v));
        else if (index == kAppearance)
            appearance.SetValueAndNotify(static_cast<core::SFGenericNode&>(*v));
        else if (NodeField* field = GetField(index))
            field->SetValue(*v);
    }
    core::NodeData* GetNodeData() const override { return &Table(GetNodeType()); }
    NodeBase* Clone(NodeField* parent, core::Namespace* target) override {
        return new TestNode(*this, parent, target);
    }

    // Builds the table on the first request for a type and answers the same object from then on.
    // The tables live until the program ends, so nodes and factories can hand out plain pointers
    // to them.
    static core::ProtoFieldTable& Table(uint16_t type) {
        static std::map<uint16_t, std::unique_ptr<core::ProtoFieldTable>> tables;
        // Indexing inserts an empty pointer for a new type, and the reference lets the block below
        // fill that slot in place.
        std::unique_ptr<core::ProtoFieldTable>& table = tables[type];
        if (!table) {
            table = std::make_unique<core::ProtoFieldTable>();
            table->SetTypeNumber(type);
            const char* name = core::GetNodeTypeX3DName(type);
            table->SetName(name ? name : "TestNode");
            // The last argument is the access: 0 initializeOnly, 1 inputOnly, 2 outputOnly, and 3
            // for inputOutput, which is 1 and 2 together.
            table->AddEntry(core::FieldCode::MFNode, "children", 3);
            table->AddEntry(core::FieldCode::SFNode, "node", 3);
            table->AddEntry(core::FieldCode::SFFloat, "value", 3);
            table->AddEntry(core::FieldCode::SFFloat, "out", 2);
            table->AddEntry(core::FieldCode::SFFloat, "in", 1);
            table->AddEntry(core::FieldCode::SFFloat, "init", 0);
            table->AddEntry(core::FieldCode::SFTime, "time", 3);
            table->AddEntry(core::FieldCode::SFNode, "appearance", 3);
        }
        return *table;
    }

    // Node fields are given their owner on construction. The template argument restricts what they
    // accept: 2 on the appearance field is the Appearance category, and 47 on node admits any
    // type.
    core::MFNodeDataType<1> children{this};
    core::SFNodeDataType<47> node{this};
    core::SF<float> value;
    core::SF<float> out;
    core::SF<float> in;
    core::SF<float> init;
    core::SF<double> time;
    core::SFNodeDataType<2> appearance{this};
    int setFieldCalls = 0;
    // Deliveries into labelled nodes are written to the journal when one is set.
    std::string label;
    // Shared by all nodes and only borrowed. A test that sets it must put it back to null before
    // its vector goes away, or labelled nodes in later tests would write into a dead vector.
    static inline std::vector<std::string>* journal = nullptr;
};

// Node type numbers the tests use.
inline constexpr uint16_t kGroup = core::NodeTypeGroup;
inline constexpr uint16_t kTransform = core::NodeTypeTransform;
// The suffix keeps this apart from the field index kAppearance, which sits in the same namespace
// because the enum is unscoped.
inline constexpr uint16_t kAppearanceType = core::NodeTypeAppearance;
inline constexpr uint16_t kMaterialType = core::NodeTypeMaterial;
inline constexpr uint16_t kScript = core::NodeTypeScript;
inline constexpr uint16_t kTimeSensor = core::NodeTypeTimeSensor;

// Binds one type number, so that the created nodes, the table and the reported number all agree.
class TestFactory : public core::NodeFactoryBase {
public:
    explicit TestFactory(uint16_t type) : m_type(type) {}
    NodeBase* Create(core::RootContext* context) override { return new TestNode(context, m_type); }
    core::NodeData* GetNodeData() override { return &TestNode::Table(m_type); }
    int GetTypeNumber() override { return m_type; }

private:
    uint16_t m_type;
};

// A scene root standing in for the world: top-level children, a DEF scope and a group interface.
class TestRoot : public core::RootContext {
public:
    explicit TestRoot(core::Registry* registry, TestRoot* outer = nullptr)
        : RootContext(registry, this), names(registry, this), m_outer(outer) {
        SetNodeType(235);
    }
    // Clearing here, while the object is still a TestRoot, lets departing children reach its
    // namespace and contexts through the virtual methods.
    ~TestRoot() override { children.Clear(); }

    // Climbs the chain of outer roots, so an inline scene inside another answers the outermost
    // one.
    core::RootContext* GetTopContext() override { return m_outer ? m_outer->GetTopContext() : this; }
    void Accept(core::NodeVisitorBase&) override {}
    void ConstAccept(core::ReadVisitorBase&) const override {}
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    core::NodeData* GetNodeData() const override {
        static core::ProtoFieldTable table;
        table.SetName("Root");
        table.SetTypeNumber(235);
        return &table;
    }
    NodeBase* IsInProtoDefinition() const override { return nullptr; }
    NodeBase* GetExecutionContext(bool) override { return this; }
    const NodeBase* GetExecutionContext(bool) const override { return this; }
    core::Namespace* GetNamespace(bool) override { return &names; }
    const core::Namespace* GetNamespace(bool) const override { return &names; }
    NodeBase* Clone(NodeField*, core::Namespace*) override { return nullptr; }
    core::GroupInterface* GetGroupInterface() override { return &group; }
    const core::GroupInterface* GetGroupInterface() const override { return &group; }
    core::MFGenericNode& GetChildren() { return children; }

    // Members are destroyed in reverse order, so the children field goes before the namespace and
    // the group.
    core::Namespace names;
    core::GroupInterface group;
    core::MFNodeDataType<1> children{this};

private:
    TestRoot* m_outer;
};

// A browser context, a node table with test factories, and a world root.
class World {
public:
    World() : table(&registry) {
        registry.SetNodeTable(&table);
        // The table receives raw pointers. Each factory is allocated separately, so it stays put
        // when the vector grows.
        for (uint16_t type : {kGroup, kTransform, kAppearanceType, kMaterialType, kScript, kTimeSensor}) {
            factories.push_back(std::make_unique<TestFactory>(type));
            table.RegisterFactory(factories.back().get());
        }
        root = new TestRoot(&registry);
    }
    // Instances in the scene go before the declarations they were made from. Left to member order,
    // the declarations would be destroyed first, as they are declared last.
    ~World() {
        root = nullptr;
        declarations.clear();
    }

    core::Namespace& Names() { return *root->GetNamespace(false); }
    // A node created for the root's children.
    TestNode* Add(uint16_t type, const std::string& def = std::string()) {
        // The caller gets a borrowed pointer, since the node is left to the root's children.
        auto* node = new TestNode(root.Get(), type);
        root->GetChildren().AddNode(node);
        if (!def.empty())
            node->SetName(def);
        return node;
    }
    std::string Log() { return registry.GetLogText(); }
    // A declaration held by a scope; the world keeps it as that scope's list would.
    core::ProtoDefinition* Declare(core::Namespace& scope, const std::string& name) {
        // The declaration takes the root context of the scope's owner, so one declared in an inner
        // scene belongs to that scene. The returned pointer is good for as long as the world keeps
        // it.
        declarations.emplace_back(
            new core::ProtoDefinition(scope.GetOwner()->GetRootContext(false), &scope, name));
        return declarations.back().Get();
    }
    core::ProtoDefinition* Declare(const std::string& name) { return Declare(Names(), name); }
    // A new instance appended to the field.
    static core::Proto* Make(core::ProtoDefinition* declaration, core::MFGenericNode& field) {
        // The field is named as parent on construction and then receives the instance, so both
        // sides of the link refer to the same field.
        auto* instance = new core::Proto(declaration, &field);
        field.NodeInsert(instance);
        return instance;
    }

    core::Registry registry;
    core::NodeTable table;
    std::vector<std::unique_ptr<TestFactory>> factories;
    core::SPtr<TestRoot> root;
    std::vector<core::SPtr<core::ProtoDefinition>> declarations;
};

// The cast is unchecked: pass only nodes known to be TestNode, not prototype instances. Null stays
// null.
inline TestNode* AsTest(NodeBase* node) {
    return static_cast<TestNode*>(node);
}

} // namespace protos_test
