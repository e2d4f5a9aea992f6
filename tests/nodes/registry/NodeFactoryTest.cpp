#include "RegistryTestNodes.h"

#include "core/module/SPtr.h"
#include "core/nodetable/NodeTypeNames.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactory.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace core;
using namespace core::registry_test;

namespace {

NodeFactoryList TestClasses() {
    NodeFactoryList list;
    list.Add<TestBox>(16);
    list.Add<TestScript>(181);
    list.Add<TestTransform>(216);
    list.Add<TestFaceSet>(85);
    return list;
}

class NodeFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { Journal::Clear(); }
    TestRegistry env;
};

TEST_F(NodeFactoryTest, FactoryLearnsNumberFromSampleNodeAndRegisters) {
    NodeFactory<TestBox> factory(&env.registry, &env.context);
    EXPECT_EQ(factory.GetTypeNumber(), 16);
    EXPECT_EQ(factory.GetNodeType(), 16);
    EXPECT_EQ(factory.GetNodeData()->GetName(), "Box");
    EXPECT_EQ(factory.GetNodeData()->GetTypeNumber(), 16);
    EXPECT_EQ(factory.GetNodeData()->GetEntryCount(), 3u);
    EXPECT_EQ(env.table.GetFactory(16), &factory);
    EXPECT_EQ(env.table.GetSize(), 17u);
    EXPECT_EQ(env.table.GetNodeData(16), factory.GetNodeData());
    // The sample node was made and deleted again.
    EXPECT_EQ(Journal::Constructed(), std::vector<int>{16});
    EXPECT_EQ(Journal::Destroyed(), std::vector<int>{16});
}

TEST_F(NodeFactoryTest, CreatedNodesShareTheFactoryTable) {
    NodeFactory<TestBox> factory(&env.registry, &env.context);
    SPtr<NodeBase> a = env.table.CreateNode(16, &env.context);
    SPtr<NodeBase> b = factory.Create(&env.context);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(a->GetNodeType(), 16);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(a->GetNodeData(), factory.GetNodeData());
    EXPECT_EQ(b->GetNodeData(), factory.GetNodeData());
    EXPECT_EQ(a->GetRootContext(false), &env.context);
    SPtr<NodeBase> clone = a->Clone(nullptr, nullptr);
    EXPECT_EQ(clone->GetNodeData(), factory.GetNodeData());
    EXPECT_EQ(clone->GetFieldIndex("solid"), a->GetFieldIndex("solid"));
}

TEST_F(NodeFactoryTest, NodeMadeByConstructorAloneHasNoTable) {
    TestBox box(&env.context);
    EXPECT_EQ(box.GetNodeData(), nullptr);
    EXPECT_EQ(box.GetField(0), nullptr);
    EXPECT_EQ(box.GetFieldIndex("size"), kNoFieldIndex);
    SF<Vec3<float>> value(Vec3<float>(1, 2, 3));
    box.SetField(0, &value);
    EXPECT_EQ(box.size.GetValue().x, 2);
}

TEST_F(NodeFactoryTest, OwnTableTypesKeepTheirTable) {
    NodeFactory<TestScript> factory(&env.registry, &env.context);
    const NodeData* shared = env.table.GetNodeData(181);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetName(), "Script");
    EXPECT_EQ(shared->GetTypeNumber(), 181);
    EXPECT_EQ(shared->GetEntryCount(), 0u);

    SPtr<NodeBase> script = env.table.CreateNode(181, &env.context);
    ASSERT_TRUE(script);
    NodeData* own = script->GetNodeData();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->GetEntryCount(), 3u);
    auto* typed = static_cast<TestScript*>(script.Get());
    EXPECT_TRUE(typed->AddField(FieldCode::SFFloat, "speed", AccessCode::InputOnly));
    EXPECT_EQ(script->GetFieldIndex("speed"), 3);
    EXPECT_FALSE(typed->AddField(FieldCode::SFBool, "speed", AccessCode::OutputOnly));
    EXPECT_EQ(own->GetEntryCount(), 4u);
    EXPECT_EQ(shared->GetEntryCount(), 0u);
}

TEST_F(NodeFactoryTest, DestroyedFactoryLeavesItsNumberUnknown) {
    auto factory = std::make_unique<NodeFactory<TestBox>>(&env.registry, &env.context);
    factory.reset();
    EXPECT_EQ(env.table.GetFactory(16), nullptr);
    EXPECT_EQ(env.table.CreateNode(16, &env.context), nullptr);
    EXPECT_EQ(env.table.GetNodeData(16), nullptr);
}

TEST_F(NodeFactoryTest, DestroyingReplacedFactoryClearsTheSlotOfItsSuccessor) {
    auto first = std::make_unique<NodeFactory<TestBox>>(&env.registry, &env.context);
    auto second = std::make_unique<NodeFactory<TestBox>>(&env.registry, &env.context);
    EXPECT_EQ(env.table.GetFactory(16), second.get());
    // The replaced factory stays usable through its owner.
    SPtr<NodeBase> node = first->Create(&env.context);
    EXPECT_EQ(node->GetNodeData(), first->GetNodeData());
    node = nullptr;
    first.reset();
    EXPECT_EQ(env.table.GetFactory(16), nullptr);
}

TEST_F(NodeFactoryTest, FactoryWithoutNodeTableRegistersNothing) {
    env.registry.SetNodeTable(nullptr);
    NodeFactory<TestBox> factory(&env.registry, &env.context);
    EXPECT_EQ(factory.GetTypeNumber(), 16);
    EXPECT_EQ(env.table.GetSize(), 0u);
    NodeFactory<TestTransform> orphan(nullptr, &env.context);
    EXPECT_EQ(orphan.GetTypeNumber(), 216);
}

TEST_F(NodeFactoryTest, InitializerMakesFactoriesHighestNumberFirstAndDeletesInThatOrder) {
    {
        NodeFactoryInitializer initializer(&env.registry, &env.context, TestClasses());
        EXPECT_EQ(initializer.GetFactoryCount(), 4u);
        EXPECT_EQ(Journal::Constructed(), (std::vector<int>{216, 181, 85, 16}));
        EXPECT_EQ(env.table.GetSize(), 217u);
        for (int number : {16, 85, 181, 216}) {
            NodeFactoryBase* factory = env.table.GetFactory(number);
            ASSERT_NE(factory, nullptr) << number;
            EXPECT_EQ(factory->GetTypeNumber(), number);
        }
        EXPECT_EQ(env.table.GetFactory(0), nullptr);
        EXPECT_EQ(env.table.GetFactory(17), nullptr);
        Journal::Clear();
        auto it = initializer.GetFactories().begin();
        EXPECT_EQ((*it)->GetTypeNumber(), 216);
    }
    for (int number : {16, 85, 181, 216})
        EXPECT_EQ(env.table.GetFactory(number), nullptr) << number;
    EXPECT_TRUE(Journal::Constructed().empty());
}

TEST_F(NodeFactoryTest, UnregisteredNumbersGiveNoNode) {
    NodeFactoryInitializer initializer(&env.registry, &env.context, TestClasses());
    for (int number : {-1, 0, 17, 233, 234, 235, 236, 100000}) {
        EXPECT_EQ(env.table.CreateNode(number, &env.context), nullptr) << number;
        EXPECT_EQ(env.table.GetNodeData(number), nullptr) << number;
    }
}

TEST_F(NodeFactoryTest, BuiltInClassesRegisterUnderTheirListedNumberAndName) {
    const auto items = BuiltInNodeClasses().GetCreationOrder();
    NodeFactoryInitializer initializer(&env.registry, &env.context, BuiltInNodeClasses());
    ASSERT_EQ(initializer.GetFactoryCount(), items.size());
    std::set<int> numbers;
    auto item = items.begin();
    for (NodeFactoryBase* factory : initializer.GetFactories()) {
        const int number = factory->GetTypeNumber();
        EXPECT_EQ(number, (item++)->typeNumber);
        EXPECT_TRUE(numbers.insert(number).second) << "listed twice: " << number;
        EXPECT_TRUE(IsFactoryNodeType(number)) << number;
        EXPECT_EQ(env.table.GetFactory(number), factory);
        const char* name = GetNodeTypeX3DName(number);
        ASSERT_NE(name, nullptr) << number;
        EXPECT_EQ(factory->GetNodeData()->GetName(), name);
    }
}

} // namespace
