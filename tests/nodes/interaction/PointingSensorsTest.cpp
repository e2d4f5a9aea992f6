/*
 * Checks the touch, plane, cylinder, sphere and drop sensors by calling their pointer methods
 * directly with hits and rays. SensorFixture puts the sensor under a group, so a test can also see
 * whether the group lists it, and logs the chosen outputs in the order they are sent. A drag test
 * follows the path Press, Drag, ReleasePointer: Press fixes the reference point, Drag turns a ray
 * into a translation or rotation, and the release may store the result as the offset for the next
 * drag. Rays are given as two points, not as an origin and a direction.
 */
#include "InteractionTestEnv.h"

#include "core/abstract/GroupInterface.h"
#include "core/nodefields/MFGenericNode.h"
#include "nodes/interaction/CylinderSensor.h"
#include "nodes/interaction/DropSensor.h"
#include "nodes/interaction/PlaneSensor.h"
#include "nodes/interaction/SphereSensor.h"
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
        // Made without being added to the world's children, so the group is its one parent.
        sensor = env.Make<S>(type);
        group->GetChildrenField().AddNode(sensor.Get());
        for (const char* output : outputs)
            log.Watch(*sensor, output);
    }
    ~SensorFixture() override {
        // The log is destroyed before the sensor and the world, so the sensor is detached here,
        // while events can still be recorded.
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
    // Repeats the same hit and adds nothing to the log, since hit outputs are sent on a change.
    // The press below therefore sends isActive alone, and the move sends just the new point.
    sensor->Over({1, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    sensor->Press({1, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    sensor->Move({2, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    env.At(7.5);
    sensor->ReleasePointer();
    sensor->PointerOut();
    // With the pointer gone and the sensor no longer active, this release still sends isActive
    // FALSE but no touchTime.
    sensor->ReleasePointer();
    EXPECT_EQ(log.Take(), (Events{"isOver TRUE", "hitPoint_changed 1 0 0", "hitNormal_changed 0 0 1",
                                  "hitTexCoord_changed 0.5 0.5", "isActive TRUE", "hitPoint_changed 2 0 0",
                                  "isActive FALSE", "touchTime 7.5", "isOver FALSE", "isActive FALSE"}));
}

TEST_F(TouchFixture, DisablingAnActiveSensorEndsItsActivityAndLeavesTheGroup) {
    sensor->Press({1, 0, 0}, {0, 0, 1}, {0, 0});
    log.Take();
    Env::Put(*sensor, "enabled", false);
    // The value does not change, so the second write must send neither enabled nor isActive again.
    Env::Put(*sensor, "enabled", false);
    EXPECT_EQ(log.Take(), (Events{"enabled FALSE", "isActive FALSE"}));
    EXPECT_TRUE(Sensors().empty());
    // A disabled sensor ignores the whole sequence, even though the calls reach it directly and
    // not through the group's list.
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
    // The copy takes over enabled FALSE, so being given a parent must not be enough to list it.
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
    // The drag gives 1 0 0 and the offset stored by the release above adds 2 1 0, which makes 3 1
    // 0.
    DragTo(1, 0);
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "3 1 0");
}

TEST_F(PlaneFixture, BoundsClampAndEqualBoundsMakeALineSensor) {
    Env::Put(*sensor, "autoOffset", false);
    Env::Put(*sensor, "offset", V3(0, 0, 5));
    Env::Put(*sensor, "minPosition", V2(0, 0));
    Env::Put(*sensor, "maxPosition", V2(0, 0));
    sensor->Press({0, 0, 0});
    // Equal bounds pin both x and y to 0, and the offset contributes the 5 in z.
    DragTo(3, 4);
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "0 0 5");

    Env::Put(*sensor, "minPosition", V2(-1, -10));
    Env::Put(*sensor, "maxPosition", V2(1, 10));
    // No new press is needed for changed bounds to apply. x is clamped from 3 to 1, y stays 4
    // within its range, and z comes from the offset.
    DragTo(3, 4);
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "1 4 5");

    // Equal x bounds and a ray running more along x than along the normal: y from the crossing of x = 0.
    Env::Put(*sensor, "minPosition", V2(0.5f, -10));
    Env::Put(*sensor, "maxPosition", V2(0.5f, 10));
    // The ray runs in direction (1, 1, 0), parallel to the sensor's plane, so it has no crossing
    // with that plane to use. It reaches x = 0 after two steps at y = 2, while x itself is fixed
    // at 0.5.
    sensor->Drag({-2, 0, 1}, {-1, 1, 1});
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "0.5 2 5");
}

TEST_F(PlaneFixture, ARayAlongThePlaneMovesNothing) {
    sensor->Press({0, 0, 0});
    log.Take();
    // The ray lies in the plane and has no single crossing point, so not even a track point is
    // sent.
    sensor->Drag({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(PlaneFixture, TheAxisRotationTurnsThePlane) {
    // The plane turned about x by a quarter turn: the x-z plane of the sensor.
    Env::Put(*sensor, "axisRotation", Rotation4<float>(1, 0, 0, 1.5707964f));
    sensor->Press({0, 0, 0});
    // The ray falls along y and meets the turned plane at (2, 0, 3). The translation is reported
    // in the sensor's axes, not in those of the turned plane.
    sensor->Drag({2, 10, 3}, {2, 9, 3});
    EXPECT_EQ(Env::Read(*sensor, "translation_changed"), "2 0 3");
}

} // namespace

namespace {

struct CylinderFixture : SensorFixture<CylinderSensor> {
    CylinderFixture()
        : SensorFixture("CylinderSensor", {"isActive", "trackPoint_changed", "rotation_changed", "offset"}) {}
    // A ray along -z through (x, y) of the plane z = 5, or straight down onto (x, z) for the disk.
    void DragAlongZ(float x, float y) { sensor->Drag({x, y, 5}, {x, y, 4}); }
    void DragDown(float x, float z) { sensor->Drag({x, 5, z}, {x, 4, z}); }
};

TEST_F(CylinderFixture, ACylinderDragTurnsAboutTheAxisTowardsTheNearerHit) {
    // A bearing at right angles to the y axis selects the cylinder behaviour; one close to the
    // axis, as in the next test, selects the disk.
    sensor->SetBearing({0, 0, -1});
    EXPECT_FALSE(sensor->IsDisk());
    sensor->Press({1, 0, 0});
    sensor->Press({0, 0, 1}); // ignored while active
    // The ray crosses the unit cylinder at z = 1 and z = -1, and the first crossing counts. Going
    // from +x to +z is a negative quarter turn about y. Had the second press been taken, the turn
    // would have been 0.
    DragAlongZ(0, 0);
    sensor->ReleasePointer();
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "trackPoint_changed 1 0 0", "trackPoint_changed 0 0 1",
                                  "rotation_changed 0 1 0 -1.5708", "isActive FALSE", "offset -1.5708"}));
}

TEST_F(CylinderFixture, ADiskKeepsCountingAcrossAHalfTurn) {
    sensor->SetBearing({0, -1, 0.2f});
    EXPECT_TRUE(sensor->IsDisk());
    Env::Put(*sensor, "autoOffset", false);
    sensor->Press({1, 0, 0});
    log.Take();
    DragDown(0, 1);
    DragDown(-1, 0);
    // Seen alone, this point lies at +1.5708 from the press. The sensor has to add up the steps
    // between drags to arrive at -4.7124, so the order of the three drags matters.
    DragDown(0, -1);
    EXPECT_EQ(log.Take(), (Events{"trackPoint_changed 0 0 1", "rotation_changed 0 1 0 -1.5708",
                                  "trackPoint_changed -1 0 0", "rotation_changed 0 1 0 -3.1416",
                                  "trackPoint_changed 0 0 -1", "rotation_changed 0 1 0 -4.7124"}));
    // Equal bounds fix the angle.
    Env::Put(*sensor, "minAngle", 0.5f);
    Env::Put(*sensor, "maxAngle", 0.5f);
    DragDown(0, 1);
    EXPECT_EQ(Env::Read(*sensor, "rotation_changed"), "0 1 0 0.5");
    // A ray parallel to the disk turns nothing.
    log.Take();
    sensor->Drag({0, 0, 5}, {0, 0, 4});
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(CylinderFixture, BeyondTheSilhouetteTheCylinderStillTurnsWithoutATrackPoint) {
    sensor->SetBearing({0, 0, -1});
    sensor->Press({0, 0, 1});
    log.Take();
    sensor->Drag({0, 0, 5}, {2, 0, 4});
    const Events events = log.Take();
    ASSERT_EQ(events.size(), 1u);
    // A search limited to position 0 that returns 0 means the line starts with this text. The
    // angle is left open; the point is that the axis is kept and no track point comes with it.
    EXPECT_EQ(events[0].rfind("rotation_changed 0 1 0 ", 0), 0u) << events[0];
    sensor->Drag({0, 0, 0}, {0, 1, 0}); // along the axis from the axis: nothing to turn by
    EXPECT_EQ(log.Take(), Events{});
}

TEST_F(CylinderFixture, APressNearTheAxisTurnsBySilhouetteWidthsBeyondIt) {
    // Beyond the silhouette the turn grows with the pointer's distance counted in silhouette half-widths:
    // half a unit beside a cylinder of radius 0.05 is ten of them, so the drag turns by several full turns.
    sensor->SetBearing({0, 0, -1});
    sensor->Press({0, 0, 0.05f});
    // From distance 5 the silhouette lies acos(0.05 / 5) = 1.5608 round from the front. The ray
    // passes 9.9995 half-widths out, and 9.9995 * 1.5608 gives 15.6072. Full turns are kept, not
    // taken off.
    sensor->Drag({0, 0, 5}, {0.5f, 0, 0});
    const std::string rotation = Env::Read(*sensor, "rotation_changed");
    ASSERT_EQ(rotation.rfind("0 1 0 ", 0), 0u) << rotation;
    // The prefix is six characters long, so the rest is the angle. It was printed with four
    // decimals, hence the tolerance.
    EXPECT_NEAR(std::stof(rotation.substr(6)), 15.6072f, 1e-3f);
}

struct SphereFixture : SensorFixture<SphereSensor> {
    SphereFixture()
        : SensorFixture("SphereSensor", {"isActive", "trackPoint_changed", "rotation_changed", "offset"}) {}
};

TEST_F(SphereFixture, ADragTurnsThePressPointOntoTheHitAndComposesWithTheOffset) {
    sensor->Press({0, 0, 1});
    // The ray just touches the unit sphere at (1, 0, 0), which counts as a hit. Turning +z onto +x
    // is a positive quarter turn about y.
    sensor->Drag({1, 0, 5}, {1, 0, 4});
    sensor->ReleasePointer();
    EXPECT_EQ(log.Take(), (Events{"isActive TRUE", "trackPoint_changed 0 0 1", "trackPoint_changed 1 0 0",
                                  "rotation_changed 0 1 0 1.5708", "isActive FALSE", "offset 0 1 0 1.5708"}));
    sensor->Press({0, 0, 1});
    sensor->Drag({0, 0, 5}, {0, 0, 4}); // back at the press point: only the offset remains
    EXPECT_EQ(Env::Read(*sensor, "rotation_changed"), "0 1 0 1.5708");
    sensor->ReleasePointer();
    Env::Put(*sensor, "offset", Rotation4<float>(0, 1, 0, 0));
    sensor->Press({0, 0, 1});
    sensor->Drag({0, 0, 5}, {0, 0, 4});
    // With neither a drag nor an offset there is no turn and so no natural axis; the sensor then
    // reports the x axis with angle 0.
    EXPECT_EQ(Env::Read(*sensor, "rotation_changed"), "1 0 0 0");
}

TEST_F(SphereFixture, BeyondTheSilhouetteTheTurnIsScaledAlongTheSilhouettePlane) {
    sensor->Press({0, 0, 1});
    log.Take();
    // The silhouette of the unit sphere seen from z = 5 lies at z = 0.2 with radius 0.9798, at an
    // angle of acos(1 / 5) = 1.3694. The ray meets that plane at x = 9.6, or 9.798 radii, giving
    // 13.4177. Less two full turns this is 0.8513, as the composed rotation does not keep full
    // turns.
    sensor->Drag({0, 0, 5}, {2, 0, 4});
    EXPECT_EQ(log.Take(), Events{"rotation_changed 0 1 0 0.8513"});
}

} // namespace

namespace {

struct DropFixture : SensorFixture<DropSensor> {
    DropFixture()
        : SensorFixture("DropSensor",
                        {"enabled", "hitPoint", "hitNormal", "hitTexCoord", "dropTime", "url"}) {}
};

TEST_F(DropFixture, ADisabledSensorTakesNothingAndAnEnabledOneReportsWholePaths) {
    // The sensor starts disabled and is still listed by its group, unlike a TouchSensor that has
    // been disabled.
    EXPECT_EQ(Sensors(), std::vector<NodeBase*>{sensor.Get()});
    sensor->Drop({1, 0, 0}, {0, 0, 1}, {0, 0}, {"/tmp/a.wrl"});
    EXPECT_EQ(log.Take(), Events{});

    Env::Put(*sensor, "enabled", true);
    env.At(3);
    // A path of more than 400 characters shows that the drop does not cut it to a fixed length.
    const std::string longPath = "/data/" + std::string(400, 'x') + "/world.x3d";
    sensor->Drop({1, 0, 0}, {0, 0, 1}, {0, 0}, {longPath, "/tmp/b.wrl"});
    ASSERT_EQ(sensor->url.GetValue().size(), 2u);
    EXPECT_EQ(sensor->url.GetValue()[0].url, longPath);
    // The hit is unchanged, so this drop adds just dropTime and url to the log. dropTime is sent
    // again although its value is still 3, and the new path replaces the two earlier ones.
    sensor->Drop({1, 0, 0}, {0, 0, 1}, {0, 0}, {"/tmp/c.wrl"});
    const Events events = log.Take();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[1], "hitPoint 1 0 0");
    EXPECT_EQ(events[3], "dropTime 3");
    EXPECT_EQ(events[5], "dropTime 3"); // the hit outputs only on a change
    // Read from the field itself, since ValueLog has no case that prints a list of URLs.
    const auto& urls = sensor->url.GetValue();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].url, "/tmp/c.wrl");
}

} // namespace
