#include "core/abstract/BoxUnion.h"
#include "core/abstract/GroupInterface.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using core::BoxUnion;
using V = core::Vec3<float>;

TEST(BoxUnion, TwoChildBoxes) {
    BoxUnion box;
    box.Add({0, 0, 0}, {2, 2, 2});
    box.Add({3, 0, 0}, {2, 2, 2});
    EXPECT_EQ(box.GetCenter(), (V{1.5f, 0, 0}));
    EXPECT_EQ(box.GetSize(), (V{5, 2, 2}));
}

TEST(BoxUnion, ZeroSizedChildrenLeaveThePointAtTheOrigin) {
    BoxUnion box;
    box.Add({7, 7, 7}, {0, 0, 0});
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(box.GetCenter(), (V{0, 0, 0}));
    EXPECT_EQ(box.GetSize(), (V{0, 0, 0}));

    box.Add({1, 1, 1}, {std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_FALSE(box.IsEmpty());
}

TEST(GroupInterface, SensorsOnceAndScopedCountNeverBelowZero) {
    core::GroupInterface group;
    auto* a = reinterpret_cast<core::NodeBase*>(0x10);
    auto* b = reinterpret_cast<core::NodeBase*>(0x20);
    group.AddSensor(a);
    group.AddSensor(b);
    group.AddSensor(a);
    EXPECT_EQ(group.GetSensors(), (std::vector<core::NodeBase*>{a, b}));
    group.RemoveSensor(a);
    EXPECT_EQ(group.GetSensors(), (std::vector<core::NodeBase*>{b}));

    EXPECT_EQ(group.RemoveScopedNodes(1), 0u);
    group.AddScopedNodes(3);
    EXPECT_EQ(group.RemoveScopedNodes(1), 2u);
    EXPECT_EQ(group.RemoveScopedNodes(5), 0u);
}

} // namespace
