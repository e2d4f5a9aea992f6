/*
 * Feeds whole mouse states to MouseSensor and checks that it sends the differences from the state
 * it last reported. Frame stands for one frame of input in an 800 by 600 window and goes through
 * UpdateAll, so the sensor is reached by way of the world.
 */
#include "InteractionTestEnv.h"

#include "nodes/interaction/MouseSensor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;
using Env = InteractionTestEnv;

struct MouseFixture : ::testing::Test {
    MouseFixture() {
        sensor = env.Add<MouseSensor>("MouseSensor");
        for (const char* output : {"leftButton", "middleButton", "rightButton", "position", "windowPosition",
                                   "mouseWheel", "pointingSensorActive", "navigationActive"})
            log.Watch(*sensor, output);
    }
    ~MouseFixture() override { env.world->GetChildren().Clear(); }
    void Frame(int x, int y, uint32_t buttons = 0, int wheel = 0) {
        // Built afresh for each call, so a button or wheel value that is not passed again counts
        // as released or zero.
        MouseSensor::Input input;
        input.x = x;
        input.y = y;
        input.buttons = buttons;
        input.wheel = wheel;
        input.width = 800;
        input.height = 600;
        MouseSensor::UpdateAll(*env.world, input);
    }

    Env env;
    SPtr<MouseSensor> sensor;
    ValueLog log;
};

TEST_F(MouseFixture, PositionsAreNormalisedToTheWidthAndOnlyChangesAreSent) {
    Frame(400, 300);
    EXPECT_EQ(log.Take(), Events{"windowPosition 400 300"}); // the centre is 0 0, as before
    Frame(0, 0);
    // Both axes are divided by half the width: x is 0 / 400 - 1 = -1 and y is (300 - 0) / 400 =
    // 0.75, with y pointing up.
    EXPECT_EQ(log.Take(), (Events{"position -1 0.75", "windowPosition 0 0"}));
    Frame(0, 0);
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(MouseFixture, AWheelNotchAndAShortClickLastOneFrame) {
    Frame(0, 0, 1, -120);
    log.Take();
    Frame(0, 0, 0, 0);
    EXPECT_EQ(log.Take(), (Events{"leftButton FALSE", "mouseWheel 0"}));
    Frame(0, 0, 4 | 2, 120);
    EXPECT_EQ(log.Take(), (Events{"middleButton TRUE", "rightButton TRUE", "mouseWheel 120"}));
}

TEST_F(MouseFixture, ADisabledSensorFreezesAndSendsTheDifferenceWhenEnabledAgain) {
    Env::Put(*sensor, "enabled", false);
    Frame(10, 20, 1);
    EXPECT_EQ(log.Take(), Events{});
    Env::Put(*sensor, "enabled", true);
    // The input is the same as while disabled, yet it is sent now because the sensor's outputs
    // still hold the older state. Here x is 10 / 400 - 1 = -0.975 and y is (300 - 20) / 400 = 0.7.
    Frame(10, 20, 1);
    EXPECT_EQ(log.Take(), (Events{"leftButton TRUE", "position -0.975 0.7", "windowPosition 10 20"}));
    // A second parent lists it once, and without any parent it still runs until destroyed.
    env.world->GetChildren().AddNode(sensor.Get());
    EXPECT_EQ(env.world->GetFrameList(RootContext::MouseSensorList).GetCount(), 1u);
}

} // namespace
