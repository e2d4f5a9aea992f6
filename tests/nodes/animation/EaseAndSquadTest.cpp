#include "../interaction/InteractionTestEnv.h"

#include "nodes/animation/EaseInEaseOut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;
using Env = InteractionTestEnv;
using V2 = Vec2<float>;

std::string Modified(NodeBase& node, float f) {
    Env::Put(node, "set_fraction", f);
    return Env::Read(node, "modifiedFraction_changed");
}

TEST(EaseInEaseOutTest, EasesEachSpanByItsKeysEaseOutAndTheNextEaseIn) {
    Env env;
    auto node = env.Make("EaseInEaseOut");
    struct Row {
        std::vector<float> key;
        std::vector<V2> ease;
        float f;
        const char* out;
    };
    const std::vector<Row> rows = {
        {{}, {}, 0.3f, "0.3"},                            // nothing to ease with: passed through
        {{0, 1}, {{0, 0}, {0, 0}}, 0.3f, "0.3"},          // no ease: passed through
        {{0, 1}, {{0, 0.5f}, {0.5f, 0}}, 0.25f, "0.125"}, // accelerating
        {{0, 1}, {{0, 0.5f}, {0.5f, 0}}, 0.5f, "0.5"},
        {{0, 1}, {{0, 0.5f}, {0.5f, 0}}, 0.75f, "0.875"}, // decelerating
        {{0, 1}, {{0, 0.8f}, {0.8f, 0}}, 0.25f, "0.125"}, // eases summing over 1 are scaled down
        {{0.2f, 1}, {{0.5f, 0}, {0, 0}}, 0.1f, "0.6667"}, // the span added before the first key
        {{0.2f, 1}, {{0.5f, 0}, {0, 0}}, 0.2f, "1"},
        {{0.2f, 1}, {{0.5f, 0}, {0, 0}}, -0.5f, "0"}, // before 0: held at the start, no division by 0
        {{0, 0.8f}, {{0, 0}, {0, 0.5f}}, 1.5f, "1"},  // after 1: held at the end
        {{0, 1}, {{0, 0}, {0, 0.5f}}, 2, "1"},        // after a last key of 1: a span of no length
        {{0, 1}, {{0, 0}, {0, 0}}, -1, "0"},          // before a first key of 0: a span of no length
        {{0.5f}, {{0, 0}}, -0.5f, "-1"},              // no ease outside 0..1: the plain span fraction
        {{0.5f}, {{0, 0}}, 1.5f, "2"},
    };
    for (const Row& row : rows) {
        Env::PutList<float>(*node, "key", row.key);
        Env::PutList<V2>(*node, "easeInEaseOut", row.ease);
        EXPECT_EQ(Modified(*node, row.f), row.out) << "fraction " << row.f;
    }
}

TEST(SquadOrientationInterpolatorTest, PassesSmoothlyThroughItsKeys) {
    Env env;
    auto node = env.Make("SquadOrientationInterpolator");
    ValueLog log;
    log.Watch(*node, "value_changed", "v");
    auto at = [&](float f) {
        Env::Put(*node, "set_fraction", f);
        const Events sent = log.Take();
        return sent.size() == 1 ? sent[0].substr(2) : "several";
    };
    EXPECT_EQ(at(0.5f), "0 0 1 0"); // no keys
    Env::PutList<float>(*node, "key", {0, 1});
    Env::PutList<Rotation4<float>>(*node, "keyValue", {{0, 1, 0, 0}, {0, 1, 0, 1.5708f}});
    EXPECT_EQ(at(0.25f), "0 1 0 0.3191");
    EXPECT_EQ(at(0.5f), "0 1 0 0.7854");
    EXPECT_EQ(at(0.75f), "0 1 0 1.2517");
    EXPECT_EQ(at(1.5f), "0 1 0 1.5708");

    Env::PutList<float>(*node, "key", {0, 0.5f, 1});
    Env::PutList<Rotation4<float>>(*node, "keyValue", {{0, 1, 0, 0}, {0, 1, 0, 1.5708f}, {0, 1, 0, 3.1416f}});
    EXPECT_EQ(at(0.25f), "0 1 0 0.7854");
    EXPECT_EQ(at(0.75f), "0 1 0 2.4544");
    EXPECT_EQ(at(0.5f), "0 1 0 1.5708"); // an inner key gives its own value
    // normalizeVelocity is kept but changes nothing.
    Env::Put(*node, "normalizeVelocity", true);
    EXPECT_EQ(at(0.75f), "0 1 0 2.4544");
}

TEST(SquadOrientationInterpolatorTest, AReadBeforeAnyFractionShowsTheFirstKey) {
    Env env;
    auto node = env.Make("SquadOrientationInterpolator");
    EXPECT_EQ(Env::Read(*node, "value_changed"), "0 0 1 0");
    Env::PutList<Rotation4<float>>(*node, "keyValue", {{1, 0, 0, 0.5f}});
    EXPECT_EQ(Env::Read(*node, "value_changed"), "1 0 0 0.5");
}

} // namespace
