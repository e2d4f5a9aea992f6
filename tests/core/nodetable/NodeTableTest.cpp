/*
 * Checks that NodeTable finds factories by type number, grows as needed and answers unknown
 * numbers with null and a warning, and that NodeData and FieldData start out, look up and copy as
 * expected. TestFactory supplies nodes and data for a freely chosen number, which lets the tests
 * place factories far apart.
 */
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeFactoryBase.h"
#include "services/Registry.h"

#include "../support/TestNodes.h"

#include <gtest/gtest.h>

#include <memory>

namespace core {
namespace {

class TestFactory : public NodeFactoryBase {
public:
    // The number is also written into the node data, so that the factory and its data agree.
    explicit TestFactory(int number) : m_number(number) { m_data.SetTypeNumber(number); }
    NodeBase* Create(RootContext* context) override { return new graphtest::TestNode(context, m_number); }
    NodeData* GetNodeData() override { return &m_data; }
    int GetTypeNumber() override { return m_number; }

private:
    int m_number;
    NodeData m_data;
};

// The table is indexed by type number, so its size is the highest number plus one: 232 gives 233
// and 300 gives 301. The slots between stay null, and a second factory for 232 takes the slot
// without growing the table.
TEST(NodeTable, GrowsToTheHighestNumberAndReplaces) {
    NodeTable table(nullptr);
    TestFactory low(232), high(300), again(232);
    table.RegisterFactory(&low);
    EXPECT_EQ(table.GetSize(), 233u);
    table.RegisterFactory(&high);
    EXPECT_EQ(table.GetSize(), 301u);
    for (int n = 233; n < 300; ++n)
        EXPECT_EQ(table.GetFactory(n), nullptr) << n;
    table.RegisterFactory(&again);
    EXPECT_EQ(table.GetFactory(232), &again);
    EXPECT_EQ(table.GetSize(), 301u);
    EXPECT_EQ(again.GetNodeType(), 232);
}

TEST(NodeTable, CreatesByNumber) {
    NodeTable table(nullptr);
    TestFactory factory(5);
    table.RegisterFactory(&factory);
    graphtest::TestContext top;
    // The new node has a reference count of 0, so nothing owns it yet and the unique_ptr must
    // delete it.
    std::unique_ptr<NodeBase> node(table.CreateNode(5, &top));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetNodeType(), 5);
    EXPECT_EQ(node->GetRefCount(), 0);
    EXPECT_EQ(table.GetNodeData(5), factory.GetNodeData());
}

TEST(NodeTable, UnknownNumbersWarnAndGiveNull) {
    Registry registry;
    NodeTable table(&registry);
    TestFactory factory(232);
    table.RegisterFactory(&factory);
    // 233 is just past the end, 0 is an empty slot within the table, -1 is negative and 5000 is
    // far outside.
    for (int n : {233, 0, -1, 5000}) {
        // Taking the text also empties the log, so each message found below belongs to the call
        // just made.
        registry.TakeLogText();
        EXPECT_EQ(table.CreateNode(n, nullptr), nullptr) << n;
        EXPECT_NE(
            registry.TakeLogText().find("WARNING: NodeTable::CreateNode: Trying to create unknown node!"),
            std::string::npos);
        EXPECT_EQ(table.GetNodeData(n), nullptr) << n;
        EXPECT_NE(registry.TakeLogText().find(
                      "WARNING: NodeTable::GetNodeData: Trying to access data about unknown node!"),
                  std::string::npos);
    }
}

TEST(NodeData, FieldIndexAndCopy) {
    graphtest::TestNodeData empty("Empty", {});
    EXPECT_EQ(empty.GetFieldIndex("a"), 0xFFFF);
    // A repeated name resolves to its first entry, here index 1. Names match exactly, including
    // case and trailing blanks.
    graphtest::TestNodeData twice("Twice", {{"a", 0}, {"b", 0}, {"b", 3}});
    twice.SetTypeNumber(7);
    EXPECT_EQ(twice.GetFieldIndex("b"), 1);
    EXPECT_EQ(twice.GetFieldIndex("B"), 0xFFFF);
    EXPECT_EQ(twice.GetFieldIndex("b "), 0xFFFF);
    // The copy takes over the name and type number but none of the three entries.
    NodeData copy(twice);
    EXPECT_EQ(copy.GetName(), "Twice");
    EXPECT_EQ(copy.GetTypeNumber(), 7);
    EXPECT_EQ(copy.GetEntryCount(), 0u);
}

TEST(FieldData, Defaults) {
    FieldData data;
    EXPECT_EQ(data.GetTypeCode(), 63);
    EXPECT_EQ(data.GetIndex(), 0xFFFF);
    EXPECT_EQ(data.GetAccessCode(), 0);
    EXPECT_TRUE(data.GetName().empty());
    NodeData node;
    EXPECT_EQ(node.GetTypeNumber(), -1);
}

} // namespace
} // namespace core
