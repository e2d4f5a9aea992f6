#include "AbstractTestNodes.h"

#include "core/abstract/RigidJointBase.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

TEST(RigidJointBase, ForceOutputStartsWithNone) {
    test::TestContext context;
    test::Concrete<RigidJointBase> joint(&context);
    EXPECT_EQ(joint.GetForceOutputField().GetValue(), std::vector<std::string>{"NONE"});
}

} // namespace
