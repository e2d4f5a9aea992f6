// The LoadSensor's per-frame check over real watched nodes: an ImageTexture and an Inline that loads,
// fails, or never finishes before the time-out.
#include "runtime/support/RuntimeTestEnv.h"

#include "core/fields/SF.h"
#include "nodes/networking/LoadSensor.h"
#include "nodes/structure/Inline.h"
#include "support/NodeTestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using core::Inline;
using core::LoadSensor;

std::string LoadSensorWorld(const std::string& inlineUrl, const std::string& sensorFields) {
    return "#X3D V3.0 utf8\nPROFILE Full\n"
           "DEF I Inline { url \"" +
           inlineUrl +
           "\" }\n"
           "Shape { appearance Appearance { texture DEF Img ImageTexture { url \"img.png\" } } geometry Box {} }\n"
           "DEF L LoadSensor { " +
           sensorFields + " }\n";
}

// child.wrl is written only after the world has been parsed, and absent.wrl is never written, so
// the url passed in decides whether a later LoadContent succeeds or fails.
struct LoadSensorWatch {
    LoadSensorWatch(const std::string& inlineUrl, const std::string& sensorFields)
        : env(LoadSensorWorld(inlineUrl, sensorFields), ".x3dv") {
        std::ofstream(env.home.Root() + "/child.wrl") << "#VRML V2.0 utf8\nGroup {}\n";
    }

    LoadSensor& Sensor() { return dynamic_cast<LoadSensor&>(*env.Node("L")); }
    Inline& InlineNode() { return dynamic_cast<Inline&>(*env.Node("I")); }
    // Plays one frame. The event time has to be set before Update, because the sensor takes the
    // start of its watch and its loadTime from it.
    void UpdateAt(double time) {
        env.browser.registry.SetEventTime(time);
        Sensor().Update();
    }
    bool Active() { return Sensor().GetIsActiveField().GetValue(); }
    void SetEnabled(bool on) {
        core::SF<bool> value(on);
        Sensor().SetEnabled(&value);
    }

    runtimetest::RuntimeTestEnv env;
};

TEST(LoadSensorTest, FinishesOnlyOnceTheInlineSceneIsInUse) {
    // With timeOut 5 a watch started at 10 could run until 15, so the updates at 10.5 and 11 end
    // nothing by time.
    LoadSensorWatch watch("child.wrl", "watchList [ USE Img USE I ] timeOut 5");
    LoadSensor& sensor = watch.Sensor();
    ASSERT_NE(watch.InlineNode().GetState(), Inline::StateInUse);
    watch.UpdateAt(10);
    EXPECT_TRUE(watch.Active());
    EXPECT_FALSE(sensor.isLoaded.GetValue());

    ASSERT_TRUE(watch.InlineNode().LoadContent());
    // Progress is the mean over Img and I, so a result of 1.0 also shows that Img counts in full.
    watch.UpdateAt(10.5);
    // The file is read but its scene is not in use yet: fully loaded, not finished.
    EXPECT_FLOAT_EQ(sensor.progress.GetValue(), 1.0f);
    EXPECT_TRUE(watch.Active());
    EXPECT_FALSE(sensor.isLoaded.GetValue());

    // This is the step that puts the scene that was read into use; the update after it can then
    // finish the watch and stamp its own time, 11, as loadTime.
    Inline::ActivateLoadedInlines(*watch.env.world);
    watch.UpdateAt(11);
    EXPECT_TRUE(sensor.isLoaded.GetValue());
    EXPECT_EQ(sensor.loadTime.GetValue(), 11.0);
    EXPECT_FLOAT_EQ(sensor.progress.GetValue(), 1.0f);
    EXPECT_FALSE(watch.Active());

    // Finished: quiet until disabled and enabled again, which starts a new watch.
    watch.UpdateAt(12);
    // A sensor that began again by itself would have overwritten the 11 here.
    EXPECT_EQ(sensor.loadTime.GetValue(), 11.0);
    watch.SetEnabled(false);
    watch.UpdateAt(13);
    EXPECT_FALSE(watch.Active());
    watch.SetEnabled(true);
    watch.UpdateAt(14);
    EXPECT_TRUE(watch.Active()) << "the new watch starts; its end waits for the next update";
    // Everything is loaded by now, so the second watch starts at 14 and ends at 14.5, the time
    // that replaces the old loadTime.
    watch.UpdateAt(14.5);
    EXPECT_EQ(sensor.loadTime.GetValue(), 14.5);
    EXPECT_FALSE(watch.Active());
}

TEST(LoadSensorTest, AFailedInlineEndsInTheTimeOut) {
    LoadSensorWatch watch("absent.wrl", "watchList [ USE I USE Img ] timeOut 2");
    LoadSensor& sensor = watch.Sensor();
    EXPECT_FALSE(watch.InlineNode().LoadContent());
    ASSERT_EQ(watch.InlineNode().GetState(), Inline::StateFailed);
    watch.UpdateAt(100);
    // The watch began at 100, so 102 is exactly the 2 seconds allowed and does not end it yet; at
    // 102.01 the limit is passed.
    watch.UpdateAt(102);
    EXPECT_TRUE(watch.Active());
    watch.UpdateAt(102.01);
    EXPECT_FALSE(watch.Active());
    EXPECT_FALSE(sensor.isLoaded.GetValue());
    // A timed-out watch leaves loadTime at its initial 0, so the end shows only in isActive
    // turning FALSE.
    EXPECT_EQ(sensor.loadTime.GetValue(), 0.0);
    // Long after the time-out the sensor is still enabled, yet it starts no new watch.
    watch.UpdateAt(200);
    EXPECT_FALSE(watch.Active());
}

TEST(LoadSensorTest, TimeOutZeroWaitsForever) {
    // The sensor text gives no timeOut, so the default of 0 applies. The failed Inline can never
    // complete the watch, and almost a million seconds later it is still running.
    LoadSensorWatch watch("absent.wrl", "watchList USE I");
    watch.InlineNode().LoadContent();
    watch.UpdateAt(1);
    watch.UpdateAt(1e6);
    EXPECT_TRUE(watch.Active());
    EXPECT_FALSE(watch.Sensor().isLoaded.GetValue());
}

// A watched node whose load progress a test sets.
class PartlyLoadedNode : public testsupport::StandInNode {
public:
    // The progress is fixed at construction, so the mean the sensor computes is known in advance.
    PartlyLoadedNode(core::RootContext* context, float progress)
        : StandInNode(context, core::NodeTypeGroup), m_progress(progress) {}
    float GetLoadProgress() const override { return m_progress; }

private:
    float m_progress;
};

TEST(LoadSensorTest, ProgressIsTheMeanOverTheWatchedNodesAndAnEmptyListFinishesAtTheNextUpdate) {
    LoadSensorWatch watch("child.wrl", "");
    LoadSensor& sensor = watch.Sensor();
    // With nothing to watch, the first update only starts the watch; the end comes one update
    // later, and loadTime is the time of that second update, 3.25.
    watch.UpdateAt(3);
    EXPECT_TRUE(watch.Active());
    EXPECT_FALSE(sensor.isLoaded.GetValue());
    watch.UpdateAt(3.25);
    EXPECT_TRUE(sensor.isLoaded.GetValue());
    EXPECT_EQ(sensor.loadTime.GetValue(), 3.25);
    EXPECT_FALSE(watch.Active());

    LoadSensorWatch partial("child.wrl", "");
    // The two nodes give (0.5 + 1.0) / 2 = 0.75. Since that is below 1 the watch stays active.
    partial.Sensor().watchList.NodeInsert(new PartlyLoadedNode(partial.env.world.Get(), 0.5f));
    partial.Sensor().watchList.NodeInsert(new PartlyLoadedNode(partial.env.world.Get(), 1.0f));
    partial.UpdateAt(3);
    EXPECT_FLOAT_EQ(partial.Sensor().progress.GetValue(), 0.75f);
    EXPECT_TRUE(partial.Active());
}

// Routes carry one value of a field per cascade: a watch that has nothing to wait for still shows the world
// its start, then its end. Each TRUE that reaches the toggle turns it over.
TEST(LoadSensorTest, TheWorldSeesTheStartOfAWatchThatEndsAtOnce) {
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Full\nDEF L LoadSensor { }\n"
                                    "DEF T BooleanToggle { }\nROUTE L.isActive TO T.set_boolean\n",
                                    ".x3dv");
    auto& sensor = dynamic_cast<LoadSensor&>(*env.Node("L"));
    core::NodeBase* toggle = env.Node("T");
    ASSERT_NE(toggle, nullptr);
    // Looks the field up and reads it at each call, so it gives the value after the cascades have
    // run.
    const auto toggled = [&] {
        return static_cast<core::SF<bool>*>(toggle->GetField(toggle->GetFieldIndex("toggle")))->GetValue();
    };
    // The first round sends the TRUE of the start, the second the FALSE of the end. Each round
    // closes its own cascade; within a single one the route would carry just one of the two
    // values.
    for (const double time : {1.0, 1.5}) {
        env.browser.registry.SetEventTime(time);
        sensor.Update();
        env.world->DeliverRoutes();
        env.world->EndCascade();
    }
    EXPECT_TRUE(sensor.isLoaded.GetValue());
    EXPECT_FALSE(sensor.GetIsActiveField().GetValue());
    // BooleanToggle ignores FALSE, so exactly one TRUE leaves it TRUE; none, or two, would leave
    // it FALSE.
    EXPECT_TRUE(toggled()) << "the TRUE of the start arrived";
}

// A watch complete at its start ends loaded at the next update, however short its time-out: the wait is
// only for the routes, and a later re-enable starts a watch of its own.
TEST(LoadSensorTest, AWatchCompleteAtItsStartEndsLoadedPastAShortTimeOut) {
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Full\nDEF L LoadSensor { timeOut 0.1 }\n", ".x3dv");
    auto& sensor = dynamic_cast<LoadSensor&>(*env.Node("L"));
    // Each round ends 0.5 seconds after its start, five times the time-out of 0.1, and still
    // counts as loaded. The expected load times are 1.5 and 10.5.
    for (const double start : {1.0, 10.0}) {
        SCOPED_TRACE(start);
        core::SF<bool> on(true);
        sensor.SetEnabled(&on);
        env.browser.registry.SetEventTime(start);
        sensor.Update();
        EXPECT_TRUE(sensor.GetIsActiveField().GetValue());
        env.browser.registry.SetEventTime(start + 0.5);
        sensor.Update();
        EXPECT_FALSE(sensor.GetIsActiveField().GetValue());
        EXPECT_TRUE(sensor.isLoaded.GetValue());
        EXPECT_DOUBLE_EQ(sensor.loadTime.GetValue(), start + 0.5);
        // Disabling the finished sensor is what lets the SetEnabled(true) of the next round start
        // a fresh watch.
        core::SF<bool> off(false);
        sensor.SetEnabled(&off);
    }
}

TEST(LoadSensorTest, WatchingTheBrowserReportsNoProgressWithoutAPendingWorldAndNeverFinishes) {
    LoadSensorWatch watch("child.wrl", "watchBrowser TRUE");
    // The watchList is empty here too, but unlike a sensor that watches nothing this one is not
    // done at its second update: the browser counts as a watched item with progress 0.
    watch.UpdateAt(1);
    watch.UpdateAt(2);
    EXPECT_FLOAT_EQ(watch.Sensor().progress.GetValue(), 0.0f);
    EXPECT_TRUE(watch.Active());
    EXPECT_FALSE(watch.Sensor().isLoaded.GetValue());
}

TEST(LoadSensorTest, ADisabledSensorSendsNothing) {
    LoadSensorWatch watch("child.wrl", "enabled FALSE");
    // An enabled sensor with an empty list would turn active at this first update, so a FALSE here
    // comes from the enabled field alone.
    watch.UpdateAt(1);
    EXPECT_FALSE(watch.Active());
    EXPECT_FALSE(watch.Sensor().isLoaded.GetValue());
}

} // namespace
