/*
 * Checks that NodeList holds a node once and in insertion order, through removal, popping from the
 * front and edits made in the middle of a walk. No node is ever built: Fake hands out addresses
 * inside one static buffer, which are only compared. Walk gathers what ForEach delivers, so that a
 * test can compare a whole walk with an expected vector.
 */
#include "core/scene/NodeList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::NodeBase;
using core::NodeList;

// The list never looks at its nodes, so distinct addresses stand in for them.
NodeBase* Fake(int i) {
    // The index must stay below 32768; the largest one used here is 19999, in the test of many
    // removals.
    static char storage[32768];
    return reinterpret_cast<NodeBase*>(&storage[i]);
}

std::vector<NodeBase*> Walk(NodeList& list) {
    std::vector<NodeBase*> seen;
    list.ForEach([&](NodeBase* node) { seen.push_back(node); });
    return seen;
}

TEST(NodeList, KeepsInsertionOrderAndEachNodeOnce) {
    NodeList list;
    EXPECT_TRUE(list.Add(Fake(1)));
    EXPECT_TRUE(list.Add(Fake(2)));
    EXPECT_FALSE(list.Add(Fake(1)));
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_EQ(Walk(list), (std::vector<NodeBase*>{Fake(1), Fake(2)}));
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST(NodeList, RemovalDuringAWalkSkipsTheNodeAndAppendsAreReached) {
    NodeList list;
    for (int i = 0; i < 40; ++i)
        list.Add(Fake(i));
    std::vector<NodeBase*> seen;
    list.ForEach([&](NodeBase* node) {
        seen.push_back(node);
        if (node == Fake(0)) {
            // Enough removals to tempt a compaction in the middle of the walk.
            for (int i = 1; i < 39; ++i)
                list.Remove(Fake(i));
            list.Add(Fake(100));
        }
    });
    // Nodes 1 to 38 go before the walk gets to them, so after 0 it meets 39 and then 100, which
    // was appended while it ran.
    EXPECT_EQ(seen, (std::vector<NodeBase*>{Fake(0), Fake(39), Fake(100)}));
    EXPECT_EQ(list.GetNodes(), (std::vector<NodeBase*>{Fake(0), Fake(39), Fake(100)}));
    EXPECT_FALSE(list.Contains(Fake(5)));
}

TEST(NodeList, PopFrontTakesNodesInOrderAndReaddingWorks) {
    NodeList list;
    list.Add(Fake(1));
    list.Add(Fake(2));
    list.Add(Fake(3));
    list.Remove(Fake(1));
    EXPECT_EQ(list.PopFront(), Fake(2));
    // Popped nodes count as gone, so 2 can be added again and now stands behind 3.
    EXPECT_TRUE(list.Add(Fake(2)));
    EXPECT_EQ(list.PopFront(), Fake(3));
    EXPECT_EQ(list.PopFront(), Fake(2));
    EXPECT_EQ(list.PopFront(), nullptr);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(NodeList, ManyRemovalsKeepTheSurvivorsInOrder) {
    NodeList list;
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        list.Add(Fake(i));
    // The even numbers go, which leaves 1, 3, 5 up to 19999: 10000 nodes.
    for (int i = 0; i < count; i += 2)
        list.Remove(Fake(i));
    ASSERT_EQ(list.GetCount(), static_cast<size_t>(count / 2));
    std::vector<NodeBase*> nodes = list.GetNodes();
    EXPECT_EQ(nodes.front(), Fake(1));
    EXPECT_EQ(nodes.back(), Fake(count - 1));
}

} // namespace
