/*
 * Checks the type codes of a background node and the fields it updates when bound.
 */
#include "AbstractTestNodes.h"

#include "core/abstract/BackgroundBase.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

struct Background : test::Concrete<BackgroundBase> {
    using Concrete::Concrete;
    void SetBound(bool bound, bool) override { SendBound(bound); }
};

TEST(BackgroundBase, TypesAndBinding) {
    test::TestContext context;
    Background background(&context);
    std::vector<int> types;
    background.GetTypes(types);
    EXPECT_EQ(types, (std::vector<int>{33, 3, 2}));
    // The time is set before binding because bindTime takes the current event time, here 4.5.
    context.registry.SetEventTime(4.5);
    background.SetBound(true, false);
    EXPECT_TRUE(background.GetIsBoundField().GetValue());
    EXPECT_DOUBLE_EQ(background.GetBindTimeField().GetValue(), 4.5);
}

} // namespace
