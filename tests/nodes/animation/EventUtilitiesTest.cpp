/*
 * Feeds events to filter, toggle, trigger and sequencer nodes and compares what they send, in
 * order, with a written list. The fixture makes a node by type name and hooks the named outputs to
 * one shared log before an input is put. Each `Take` hands over the events logged since the last
 * one, so a check covers just the steps between two calls. An event reads as the output's name, a
 * space and the value.
 */
#include "../interaction/InteractionTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;
using Env = InteractionTestEnv;

struct UtilityFixture : ::testing::Test {
    // Outputs are watched before the node is returned, so the first event a test puts is already
    // logged. Several nodes may share the log, and the output name then tells their events apart.
    SPtr<NodeBase> Make(const char* type, std::initializer_list<const char*> outputs) {
        SPtr<NodeBase> node = env.Make(type);
        for (const char* output : outputs)
            log.Watch(*node, output);
        return node;
    }
    Env env;
    // Declared after env, so it is destroyed first.
    ValueLog log;
};

TEST_F(UtilityFixture, BooleanFilterSplitsAndNegates) {
    auto node = Make("BooleanFilter", {"inputTrue", "inputFalse", "inputNegate"});
    for (bool v : {true, false, false})
        Env::Put(*node, "set_boolean", v);
    // One TRUE gives two events, inputTrue and then inputNegate with FALSE; each FALSE gives
    // inputFalse and then inputNegate with TRUE. The repeated FALSE sends its pair again.
    EXPECT_EQ(log.Take(), (Events{"inputTrue TRUE", "inputNegate FALSE", "inputFalse FALSE",
                                  "inputNegate TRUE", "inputFalse FALSE", "inputNegate TRUE"}));
}

TEST_F(UtilityFixture, BooleanToggleFlipsOnTrueOnly) {
    auto node = Make("BooleanToggle", {"toggle"});
    for (bool v : {true, true, false, true})
        Env::Put(*node, "set_boolean", v);
    // Four inputs give three events: from FALSE the first TRUE flips to TRUE, the second back to
    // FALSE, the FALSE input sends nothing, and the last TRUE flips again.
    EXPECT_EQ(log.Take(), (Events{"toggle TRUE", "toggle FALSE", "toggle TRUE"}));
    // Writing toggle directly sends an event itself and sets the state that the next flip starts
    // from.
    Env::Put(*node, "toggle", false);
    Env::Put(*node, "set_boolean", true);
    EXPECT_EQ(log.Take(), (Events{"toggle FALSE", "toggle TRUE"}));
}

TEST_F(UtilityFixture, TriggersFireOnEveryEventWhateverItsValue) {
    auto boolean = Make("BooleanTrigger", {"triggerTrue"});
    auto integer = Make("IntegerTrigger", {"triggerValue"});
    auto time = Make("TimeTrigger", {"triggerTime"});
    env.At(42.5);
    Env::PutTime(*boolean, "set_triggerTime", 1);
    Env::PutTime(*boolean, "set_triggerTime", 1);
    // Sent before integerKey is set, so it gives the default key, -1.
    Env::Put(*integer, "set_boolean", false);
    Env::Put(*integer, "integerKey", 7);
    Env::Put(*integer, "set_boolean", true);
    Env::Put(*time, "set_boolean", false);
    Env::Put(*time, "set_boolean", true);
    // The time trigger gives the environment's time, 42.5, and not the value it received.
    EXPECT_EQ(log.Take(), (Events{"triggerTrue TRUE", "triggerTrue TRUE", "triggerValue -1", "triggerValue 7",
                                  "triggerTime 42.5", "triggerTime 42.5"}));
}

TEST_F(UtilityFixture, SequencersStepFromTheirIndexAndWrapBothWays) {
    auto node = Make("IntegerSequencer", {"value_changed"});
    Env::PutList<int>(*node, "keyValue", {10, 20, 30});
    Env::Put(*node, "next", true);
    Env::Put(*node, "next", false); // a FALSE steps as well
    Env::Put(*node, "next", true);
    EXPECT_EQ(log.Take(), (Events{"value_changed 20", "value_changed 30", "value_changed 10"}));

    auto fresh = Make("BooleanSequencer", {"value_changed"});
    Env::PutList<bool>(*fresh, "keyValue", {true, false, false});
    // Stepping back from index 0 wraps to index 2, then goes on to index 1; both hold FALSE.
    Env::Put(*fresh, "previous", true);
    Env::Put(*fresh, "previous", true);
    EXPECT_EQ(log.Take(), (Events{"value_changed FALSE", "value_changed FALSE"}));
    // With no values left a step sends nothing.
    Env::PutList<bool>(*fresh, "keyValue", {});
    Env::Put(*fresh, "next", true);
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(UtilityFixture, ASequencerLooksUpTheLargestKeyNotAboveTheFraction) {
    auto node = Make("IntegerSequencer", {"value_changed"});
    Env::PutList<float>(*node, "key", {0, 0.5f, 1});
    Env::PutList<int>(*node, "keyValue", {10, 20, 30});
    for (float f : {-1.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f})
        Env::Put(*node, "set_fraction", f);
    EXPECT_EQ(log.Take(),
              (Events{"value_changed 10", "value_changed 10", "value_changed 10", "value_changed 20",
                      "value_changed 20", "value_changed 30", "value_changed 30"}));
    Env::Put(*node, "set_fraction", 0.75f);
    Env::Put(*node, "next", true); // continues from the looked-up index
    // Of equal keys the last one wins, so 0.5 finds index 2 and sends 30. The emptied key list
    // below then sends nothing.
    Env::PutList<float>(*node, "key", {0.5f, 0.5f, 0.5f});
    Env::Put(*node, "set_fraction", 0.5f);
    Env::PutList<float>(*node, "key", {});
    Env::Put(*node, "set_fraction", 0.5f);
    EXPECT_EQ(log.Take(), (Events{"value_changed 20", "value_changed 30", "value_changed 30"}));
}

TEST_F(UtilityFixture, ASequencerWhoseValuesShrinkStaysInsideThem) {
    auto node = Make("IntegerSequencer", {"value_changed"});
    Env::PutList<int>(*node, "keyValue", {1, 2, 3, 4, 5});
    Env::PutList<float>(*node, "key", {0, 0.25f, 0.5f, 0.75f, 1});
    Env::Put(*node, "set_fraction", 1.0f); // index 4
    Env::PutList<int>(*node, "keyValue", {7, 8});
    // Index 4 no longer exists. The step lands on the last of the two values, 8, and not on 7.
    Env::Put(*node, "previous", true);
    Env::Put(*node, "set_fraction", 1.0f); // only the first two keys count now: index 1
    Env::PutList<int>(*node, "keyValue", {9, 6});
    // Steps on from index 1 and wraps to index 0, which now holds 9.
    Env::Put(*node, "next", true);
    EXPECT_EQ(log.Take(),
              (Events{"value_changed 5", "value_changed 8", "value_changed 8", "value_changed 9"}));
}

} // namespace
