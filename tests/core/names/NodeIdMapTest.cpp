#include "core/names/NodeIdMap.h"
#include "support/GrowthRatio.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::NodeIdMap;

TEST(NodeIdMap, ReleasedIdsAreReusedLastReleasedFirst) {
    NodeIdMap map;
    EXPECT_EQ(map.AddName(nullptr, "A"), 0);
    EXPECT_EQ(map.AddName(nullptr, "B"), 1);
    EXPECT_EQ(map.AddName(nullptr, "C"), 2);
    map.RemoveId(0);
    map.RemoveId(2);
    EXPECT_EQ(map.AddName(nullptr, "D"), 2);
    EXPECT_EQ(map.AddName(nullptr, "E"), 0);
    EXPECT_EQ(map.AddName(nullptr, "F"), 3);
    EXPECT_EQ(map.GetId("D"), 2);
    EXPECT_EQ(map.GetId("A"), -1);
}

TEST(NodeIdMap, RemovedIdForgetsNameAndNode) {
    NodeIdMap map;
    int64_t id = map.AddName(nullptr, "Box");
    EXPECT_EQ(map.GetName(id), "Box");
    map.RemoveId(id);
    EXPECT_EQ(map.GetId("Box"), -1);
    EXPECT_EQ(map.GetNode(id), nullptr);
    EXPECT_FALSE(map.GetName(id).has_value());
}

TEST(NodeIdMap, IdsOutsideTheTableOrFreeAreIgnored) {
    NodeIdMap map;
    map.AddName(nullptr, "A");
    map.RemoveId(0);
    for (int64_t id : {int64_t(-1), int64_t(0), int64_t(7)}) {
        map.RemoveId(id);
        map.SetNode(id, nullptr);
        EXPECT_EQ(map.GetNode(id), nullptr);
        EXPECT_FALSE(map.GetName(id).has_value());
    }
    // The double release above must not have put id 0 on the free stack twice.
    EXPECT_EQ(map.AddName(nullptr, "B"), 0);
    EXPECT_EQ(map.AddName(nullptr, "C"), 1);
}

TEST(NodeIdMap, NameAddedTwiceIsFoundAtFirstIdAndSurvivesRemovalOfEither) {
    NodeIdMap map;
    int64_t first = map.AddName(nullptr, "Shared");
    int64_t second = map.AddName(nullptr, "Shared");
    EXPECT_EQ(map.GetId("Shared"), first);
    // Taking back the second registration (a removed IMPORT) keeps the first one findable.
    map.RemoveId(second);
    EXPECT_EQ(map.GetId("Shared"), first);
    int64_t third = map.AddName(nullptr, "Shared");
    map.RemoveId(first);
    EXPECT_EQ(map.GetId("Shared"), third);
}

// One name registered many times, as an IMPORT of a name that many EXPORTs offer publishes it; the
// registrations are taken back from both ends, and each time the oldest one left answers for the name.
TEST(NodeIdMap, ManyRegistrationsOfOneNameTakeTimeInProportion) {
    const double growth = growthtest::GrowthRatio(
        [](int size) {
            NodeIdMap map;
            std::vector<int64_t> ids;
            for (int i = 0; i < size; ++i)
                ids.push_back(map.AddName(nullptr, "Shared"));
            for (int i = 0; i < size / 2; ++i) {
                map.RemoveId(ids[static_cast<size_t>(i)]);
                map.RemoveId(ids[static_cast<size_t>(size - 1 - i)]);
                ASSERT_EQ(map.GetId("Shared"), i + 1 < size / 2 ? ids[static_cast<size_t>(i + 1)] : -1);
            }
        },
        2000, 16000);
    EXPECT_LT(growth, 24);
}

TEST(NodeIdMap, ClearForgetsEverything) {
    NodeIdMap map;
    map.AddName(nullptr, "A");
    map.AddName(nullptr, "B");
    map.RemoveId(0);
    map.Clear();
    EXPECT_EQ(map.GetId("B"), -1);
    EXPECT_EQ(map.GetSize(), 0u);
    EXPECT_EQ(map.AddName(nullptr, "C"), 0);
}

} // namespace
