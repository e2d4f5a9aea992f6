#include "services/net/LinkGate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A key passes once until the user acts, and only a few different keys pass in between.
TEST(LinkGateTest, EachKeyOnceAndFewKeysUntilTheUserActs) {
    core::LinkGate gate;
    EXPECT_TRUE(gate.Admit("open http://h/a"));
    EXPECT_FALSE(gate.Admit("open http://h/a"));
    EXPECT_TRUE(gate.Admit("refused /tmp/a"));
    gate.UserActed();
    EXPECT_TRUE(gate.Admit("open http://h/a"));
    for (size_t i = 1; i < core::LinkGate::kMaxKeysBetweenActs; ++i)
        EXPECT_TRUE(gate.Admit("open http://h/" + std::to_string(i)));
    EXPECT_FALSE(gate.Admit("open http://h/another"));
    gate.UserActed();
    EXPECT_TRUE(gate.Admit("open http://h/another"));
}

} // namespace
