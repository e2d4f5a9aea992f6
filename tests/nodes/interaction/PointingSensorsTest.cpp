#include "InteractionTestEnv.h"

#include "core/abstract/GroupInterface.h"
#include "core/nodefields/MFGenericNode.h"
#include "nodes/interaction/PlaneSensor.h"
#include "nodes/interaction/TouchSensor.h"
#include "nodes/structure/Group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::interaction_test;

namespace {

using Events = std::vector<std::string>;
using Env = InteractionTestEnv;
using V2 = Vec2<float>;
using V3 = Vec3<float>;

// A sensor under a group in the world, fed hits directly as the picking would.
template <class S> struct SensorFixture : ::testing::Test {
    explicit SensorFixture(const char* type, std::initializer_list<const char*> outputs) {
        group = env.Add<Group>("Group");
        sensor = env.Make<S>(type);
        group->GetChildrenField().AddNode(sensor.Get());
        for (const char* output : outputs)
            log.Watch(*sensor, output);
    }
    ~SensorFixture() override {
        group->GetChildrenField().Clear();
        env.world->GetChildren().Clear();
    }
    const std::vector<NodeBase*>& Sensors() { return group->GetGroupInterface()->GetSensors(); }

    Env env;
    SPtr<Group> group;
    SPtr<S> sensor;
    ValueLog log;
};

struct TouchFixture : SensorFixture<TouchSensor> {
    TouchFixture()
        : SensorFixture("TouchSensor", {"enabled", "isActive", "isOver", "hitPoint_changed",
                                        "hitNormal_changed", "hitTexCoord_changed", "touchTime"}) {}
};

TEST_F(TouchFixture, AClickSendsActivityHitsAndTheTouchTime) {
    EXPECT_EQ(Sensors(), std::vector<NodeBase*>{sensor.Get()});
    sensor->Over({1, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    sensor->Over({1, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    sensor->Press({1, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    sensor->Move({2, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    env.At(7.5);
    sensor->ReleasePointer();
    sensor->PointerOut();
    sensor->ReleasePointer();
    EXPECT_EQ(log.Take(), (Events{"isOver TRUE", "hitPoint_changed 1 0 0", "hitNormal_changed 0 0 1",
                                  "hitTexCoord_changed 0.5 0.5", "isActive TRUE", "hitPoint_changed 2 0 0",
                                  "isActive FALSE", "touchTime 7.5", "isOver FALSE", "isActive FALSE"}));
}

TEST_F(TouchFixture, DisablingAnActiveSensorEndsItsActivityAndLeavesTheGroup) {
    sensor->Press({1, 0, 0}, {0, 0, 1}, {0, 0});
    log.Take();
    Env::Put(*sensor, "enabled", false);
    Env::Put(*sensor, "enabled", false);
    EXPECT_EQ(log.Take(), (Events{"enabled FALSE", "isActive FALSE"}));
    EXPECT_TRUE(Sensors().empty());
    sensor->Press({1, 0, 0}, {0, 0, 1}, {0, 0});
    sensor->ReleasePointer();
    sensor->PointerOut();
    EXPECT_EQ(log.Take(), Events{});
    Env::Put(*sensor, "enabled", true);
    EXPECT_EQ(Sensors(), std::vector<NodeBase*>{sensor.Get()});
}

TEST_F(TouchFixture, ACloneOfADisabledSensorIsNotListedWithItsNewParent) {
    Env::Put(*sensor, "enabled", false);
    SPtr<Group> other = env.Add<Group>("Group");
    SPtr<NodeBase> copy(sensor->Clone(&other->GetChildrenField(), nullptr));
    EXPECT_TRUE(other->GetGroupInterface()->GetSensors().empty());
}

struct PlaneFixture : SensorFixture<PlaneSensor> {
    PlaneFixture()
        : SensorFixture("PlaneSensor",
                        {"isActive", "isOver", "trackPoint_changed", "translation_changed", "offset"}) {}
    // A ray straight down the z axis through (x, y).
    void DragTo(float x, float y) { sensor->Drag({x, y, 10}, {x, y, 9}); }
};

TEST_F(PlaneFixture, ADragTranslatesInThePlaneAndAccumulatesTheOffset) {
    EXPECT_EQ(Sensors(), std::vector<NodeBase*>{sensor.Get()});
    sensor->Press({1, 1, 0});
    DragTo(3, 2);
    sensor->ReleasePointer();
    EXPECT_EQ(log.Take(),
              (Events{"isActive TRUE", "trackPoint_changed 1 1 0", "isOver TRUE", "trackPoint_changed 3 2 0",
                      "translation_changed 2 1 0", "isActive FALSE", "offset 2 1 0"}));
    sensor->Press({0, 0, 0});
    DragTo(1, 0);
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "3 1 0");
}

TEST_F(PlaneFixture, BoundsClampAndEqualBoundsMakeALineSensor) {
    Env::Put(*sensor, "autoOffset", false);
    Env::Put(*sensor, "offset", V3(0, 0, 5));
    Env::Put(*sensor, "minPosition", V2(0, 0));
    Env::Put(*sensor, "maxPosition", V2(0, 0));
    sensor->Press({0, 0, 0});
    DragTo(3, 4);
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "0 0 5");

    Env::Put(*sensor, "minPosition", V2(-1, -10));
    Env::Put(*sensor, "maxPosition", V2(1, 10));
    DragTo(3, 4);
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "1 4 5");

    // Equal x bounds and a ray running more along x than along the normal: y from the crossing of x = 0.
    Env::Put(*sensor, "minPosition", V2(0.5f, -10));
    Env::Put(*sensor, "maxPosition", V2(0.5f, 10));
    sensor->Drag({-2, 0, 1}, {-1, 1, 1});
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "0.5 2 5");
}

TEST_F(PlaneFixture, ARayAlongThePlaneMovesNothing) {
    sensor->Press({0, 0, 0});
    log.Take();
    sensor->Drag({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(PlaneFixture, TheAxisRotationTurnsThePlane) {
    // The plane turned about x by a quarter turn: the x-z plane of the sensor.
    Env::Put(*sensor, "axisRotation", Rotation4<float>(1, 0, 0, 1.5707964f));
    sensor->Press({0, 0, 0});
    sensor->Drag({2, 10, 3}, {2, 9, 3});
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "2 0 3");
}

} // namespace
