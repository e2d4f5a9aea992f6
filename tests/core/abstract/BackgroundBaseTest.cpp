#include "AbstractTestNodes.h"

#include "core/abstract/BackgroundBase.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

struct Background : test::Concrete<BackgroundBase> {
    using Concrete::Concrete;
    void SetBound(bool bound, bool) override { SendBound(bound); }
};

TEST(BackgroundBase, ListsAreBuiltOnceUntilTheFieldsChange) {
    test::TestContext context;
    Background background(&context);
    background.GetSkyAngleField().GetValue() = {1.0f, 2.0f};
    background.GetSkyColorField().GetValue() = {{0, 0, 1}, {1, 1, 1}, {1, 0, 0}};
    background.GetGroundAngleField().GetValue() = {1.2f};
    background.GetGroundColorField().GetValue() = {{0, 1, 0}, {1, 1, 0}};

    EXPECT_TRUE(background.BuildSky(1, 1));
    EXPECT_EQ(background.GetSky().ringCount, 3);
    background.GetSkyAngleField().GetValue() = {1.0f};
    EXPECT_FALSE(background.BuildSky(1, 1));
    EXPECT_EQ(background.GetSky().ringCount, 3);
    background.ClearSkyBuilt();
    EXPECT_TRUE(background.BuildSky(1, 1));
    EXPECT_EQ(background.GetSky().ringCount, 2);

    EXPECT_TRUE(background.BuildGround(1, 1));
    EXPECT_FALSE(background.BuildGround(1, 1));
    EXPECT_EQ(background.GetGround().vertices.size(), 14u);

    std::vector<int> types;
    background.GetTypes(types);
    EXPECT_EQ(types, (std::vector<int>{33, 3, 2}));
    context.registry.SetEventTime(4.5);
    background.SetBound(true, false);
    EXPECT_TRUE(background.GetIsBoundField().GetValue());
    EXPECT_DOUBLE_EQ(background.GetBindTimeField().GetValue(), 4.5);
}

} // namespace
