/*
 * Checks how coordinate points are read through a node field, and the starting force output of a
 * rigid joint.
 */
#include "AbstractTestNodes.h"

#include "core/abstract/CoordinateBase.h"
#include "core/abstract/RigidJointBase.h"
#include "core/module/SPtr.h"
#include "core/nodefields/SFNodeDataType.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

TEST(CoordinateBase, PointsOfTheCoordinateNodeAFieldHolds) {
    test::TestContext context;
    SPtr<test::Concrete<NodeBase>> owner(new test::Concrete<NodeBase>(&context));
    SFNodeDataType<12> coord(owner.Get());
    EXPECT_EQ(GetCoordinatePoints(coord), nullptr);

    auto* points = new test::Concrete<CoordinateBase>(&context);
    points->GetPointField().GetValue() = {{1, 2, 3}};
    coord.SetNode(points);
    ASSERT_NE(GetCoordinatePoints(coord), nullptr);
    EXPECT_EQ(*GetCoordinatePoints(coord), (std::vector<Vec3<float>>{{1, 2, 3}}));

    // The field accepts this plain node, but it is no coordinate node, so the lookup gives null.
    // The field may have held the last reference to the old node, so points is reassigned before
    // it is used again.
    coord.SetNode(new test::Concrete<NodeBase>(&context));
    EXPECT_EQ(GetCoordinatePoints(coord), nullptr);

    std::vector<int> types;
    points = new test::Concrete<CoordinateBase>(&context);
    // No field takes this node, so the SPtr owns it and deletes it at the end.
    SPtr<NodeBase> hold(points);
    points->GetTypes(types);
    EXPECT_EQ(types, (std::vector<int>{33, 18, 9}));
}

TEST(RigidJointBase, ForceOutputStartsWithNone) {
    test::TestContext context;
    test::Concrete<RigidJointBase> joint(&context);
    EXPECT_EQ(joint.GetForceOutputField().GetValue(), std::vector<std::string>{"NONE"});
}

} // namespace
