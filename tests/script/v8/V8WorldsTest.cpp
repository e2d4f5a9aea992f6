#include "driver/WorldLoadReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using ::testing::HasSubstr;

const std::string kV8DataDir = std::string(KELVRA_TEST_DATA_DIR) + "/script/v8/";

worldload::WorldLoadReport RunV8World(const std::string& file, double seconds) {
    worldload::LoadOptions options;
    options.seconds = seconds;
    options.settings = {{"config/script/maxRunMilliseconds", 200}, {"config/script/maxHeapMegabytes", 16}};
    return worldload::LoadWorld(kV8DataDir + file, options);
}

// The own interpreter's world of the same name, with its scripts in V8.
TEST(V8Worlds, TimeSensorFractionReachesATransformThroughAScript) {
    const worldload::WorldLoadReport report = RunV8World("time_to_transform.wrl", 0.5);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    // V8 numbers the access types from 0, the own interpreter from 8.
    EXPECT_THAT(text, HasSubstr("start 0 0 0\nKelvra Player (64-bit) 5 41 3\n"));
    EXPECT_THAT(text, HasSubstr("initial 0 7 0\n"));
    EXPECT_THAT(text, HasSubstr("arrived true\n"));
    EXPECT_EQ(report.warningCount, 0u) << text;
}

TEST(V8Worlds, ScriptMakesNodesFromSceneTextAndRoutesThem) {
    const worldload::WorldLoadReport report = RunV8World("create_nodes.wrl", 0.2);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("2 2 1 2 3\n"));
    EXPECT_THAT(text, HasSubstr("routed 4 5 6\n"));
    // After deleteRoute the new translation no longer reaches the scale.
    EXPECT_THAT(text, HasSubstr("unrouted 4 5 6\n"));
    EXPECT_THAT(text, HasSubstr("WARNING: Browser.addRoute: Unknown 'from' field \"nope\""));
    EXPECT_THAT(text, HasSubstr("WARNING: Browser.addRoute requires 4 parameters"));
    EXPECT_THAT(text, HasSubstr("one 2 2 2 0\n"));
}

// Each bad script ends with its message; the world and the scripts after it go on.
TEST(V8Worlds, HostileScriptsEndWithAMessage) {
    const auto start = std::chrono::steady_clock::now();
    const worldload::WorldLoadReport report = RunV8World("hostile.wrl", 0.1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* message : {
             "WARNING: Script stopped: it ran longer than 0.2 seconds (in function initialize",
             "WARNING: Script stopped: it used more than 16 MB of memory (in function initialize",
             "SyntaxError: Unexpected token ';'",
             "refused RangeError: Invalid array length\n",
             "grown [0, 0, 0, 1]\n",
             "still running\n",
         })
        EXPECT_THAT(text, HasSubstr(message)) << text;
}

// Scripts share one isolate: the watchdog's stop ends only the call that ran too long, also when that call
// runs inside another script's call.
TEST(V8Worlds, ARunawayCallInsideAnotherScriptsCallEndsAlone) {
    const worldload::WorldLoadReport report = RunV8World("shared_isolate.wrl", 0.1);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("outer starts\nWARNING: Script stopped: it ran longer than 0.2 seconds (in function "
                                "poke, in script starting at line 6 "));
    EXPECT_THAT(text, HasSubstr("outer goes on\n"));
    EXPECT_THAT(text, HasSubstr("calm poked 2\nWARNING: Script stopped: it ran longer than 0.2 seconds (in "
                                "function initialize, in script starting at line 21 "));
    EXPECT_THAT(text, HasSubstr("calm poked 3\nlast runs\n"));
    EXPECT_EQ(report.warningCount, 2u) << text;
}

} // namespace
