/*
 * Exercises the two sensors that turn pointer drags into a rotation or a 2D translation. A press
 * fixes the start point and, for 3D input, the plane; each drag reports the track point and the
 * clamped result, and a release stores that result as the offset for the next drag. Tests feed
 * points directly or as rays to be cut with the plane, then read the output fields or the order of
 * logged events. The last tests cover disabling and cloning, where a sensor's place in its group's
 * sensor list matters as well.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/abstract/GroupInterface.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "nodes/structure/DiscSensor.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/PlaneSensor2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace core;
using namespace core::viewpoint_layer_test;

namespace {

using V2 = Vec2<float>;
using V3 = Vec3<float>;
constexpr float kPi = std::numbers::pi_v<float>;

// The field is found by name and cast by reference, so asking for the wrong value type throws
// std::bad_cast instead of returning a wrong value.
template <class T> T Get(NodeBase& node, const char* field) {
    return dynamic_cast<SF<T>&>(*node.GetField(node.GetFieldIndex(field))).GetValue();
}

template <class T> void Put(NodeBase& node, const char* field, T value) {
    SF<T> incoming(value);
    ViewpointLayerTestEnv::Set(node, field, incoming);
}

struct DiscFixture : ::testing::Test {
    // The limits are opened to nearly a full half turn each way, because with the default ones the
    // rotation cannot vary.
    DiscFixture() {
        disc = env.Make<DiscSensor>("DiscSensor");
        Put(*disc, "minAngle", -3.14f);
        Put(*disc, "maxAngle", 3.14f);
    }
    ViewpointLayerTestEnv env;
    SPtr<DiscSensor> disc;
};

TEST_F(DiscFixture, AngleIsSignedAndQuarterTurnsCount) {
    struct Row {
        V2 point;
        float rotation;
    };
    // Distance from the centre does not matter: (0, -3) is still a quarter turn. (-2, 0) is a half
    // turn, 3.14159, cut to the 3.14 limit; the difference of about 0.0016 is well above the
    // tolerance. The centre itself has no direction and is expected to give 0.
    const std::vector<Row> rows = {
        {{0.7071f, 0.7071f}, kPi / 4},
        {{0.7071f, -0.7071f}, -kPi / 4},
        {{0, 1}, kPi / 2},
        {{0, -3}, -kPi / 2},
        {{-2, 0}, 3.14f},
        {{0, 0}, 0},
        {{5, 0}, 0},
    };
    disc->Press2D({1, 0});
    for (const Row& row : rows) {
        disc->Drag2D(row.point);
        EXPECT_NEAR(Get<float>(*disc, "rotation_changed"), row.rotation, 1e-4f)
            << row.point.x << "," << row.point.y;
        // The track point is reported as it came in, without clamping or scaling to the disc.
        EXPECT_EQ(Get<V2>(*disc, "trackPoint_changed"), row.point);
    }
}

TEST_F(DiscFixture, ReleaseCarriesTheRotationIntoTheNextDrag) {
    EventLog log;
    for (const char* field : {"isActive", "rotation_changed", "offset", "trackPoint_changed"})
        log.Watch(*disc, field, "disc");
    disc->Press2D({1, 0});
    disc->Drag2D({0.7071f, 0.7071f});
    // A press on an active disc changes nothing.
    disc->Press2D({0, 1});
    disc->ReleasePointer();
    // Press sends isActive and a track point, drag a track point and a rotation, release isActive
    // and the offset. The second press adds nothing to the list.
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"disc.isActive", "disc.trackPoint_changed", "disc.trackPoint_changed",
                                        "disc.rotation_changed", "disc.isActive", "disc.offset"}));
    EXPECT_NEAR(Get<float>(*disc, "offset"), kPi / 4, 1e-4f);
    disc->Press2D({1, 0});
    disc->Drag2D({0.7071f, 0.7071f});
    // The stored offset of pi/4 is added to a new turn of pi/4, giving pi/2.
    EXPECT_NEAR(Get<float>(*disc, "rotation_changed"), kPi / 2, 1e-4f);
}

TEST(DiscSensorTest, DefaultLimitsPinTheRotation) {
    ViewpointLayerTestEnv env;
    SPtr<DiscSensor> disc = env.Make<DiscSensor>("DiscSensor");
    disc->Press2D({1, 0});
    // Turns of pi/2, about 0.001 and pi all come out as -1, so the result is set by the limits
    // alone.
    for (V2 point : {V2(0, 1), V2(1, 0.001f), V2(-1, 0)}) {
        disc->Drag2D(point);
        EXPECT_EQ(Get<float>(*disc, "rotation_changed"), -1.0f);
    }
}

TEST_F(DiscFixture, RayDragIsCutWithTheSensorPlaneThroughThePress) {
    // The press height sets the plane z = 2 for the drags that follow.
    disc->Press({1, 0, 2});
    // Straight down onto z = 2 at (0, 1): a quarter turn, measured in that plane.
    disc->Drag({0, 1, 10}, {0, 1, 9});
    EXPECT_EQ(Get<V2>(*disc, "trackPoint_changed"), V2(0, 1));
    EXPECT_NEAR(Get<float>(*disc, "rotation_changed"), kPi / 2, 1e-5f);
    // An oblique ray meeting the plane at (-1, 0).
    disc->Drag({-3, 0, 6}, {-2.5f, 0, 5});
    // The two arguments are points on the ray. From (-3, 0, 6) each step adds 0.5 to x and takes 1
    // from z, so four steps reach z = 2 at x = -1.
    EXPECT_NEAR(Get<V2>(*disc, "trackPoint_changed").x, -1.0f, 1e-5f);
    EXPECT_NEAR(Get<float>(*disc, "rotation_changed"), 3.14f, 1e-5f);
}

// Drag rays that never meet the plane send nothing, so no infinite or NaN value goes out.
TEST(DragSensor2DTest, RaysParallelToThePlaneSendNothing) {
    ViewpointLayerTestEnv env;
    SPtr<DiscSensor> disc = env.Make<DiscSensor>("DiscSensor");
    SPtr<PlaneSensor2D> plane = env.Make<PlaneSensor2D>("PlaneSensor2D");
    EventLog log;
    log.Watch(*disc, "trackPoint_changed", "disc");
    log.Watch(*disc, "rotation_changed", "disc");
    log.Watch(*plane, "trackPoint_changed", "plane");
    log.Watch(*plane, "translation_changed", "plane");
    // The casts give both list entries the same base pointer type, which the braced list needs.
    for (DragSensor2DBase* sensor :
         {static_cast<DragSensor2DBase*>(disc.Get()), static_cast<DragSensor2DBase*>(plane.Get())}) {
        sensor->Press({1, 1, 0});
        // The press sends a track point of its own, which must not count against the drags.
        log.Take();
        // This ray lies within the plane and has no single meeting point with it.
        sensor->Drag({0, 0, 0}, {1, 2, 0});
        // Both points are the same, so there is no direction to follow.
        sensor->Drag({3, 3, 5}, {3, 3, 5});
        // This ray does slope towards the plane, but z falls by just 0.001 per step. It would take
        // about 1000 steps of 3e38, and 3e41 does not fit in a float.
        sensor->Drag({0, 0, 1}, {3e38f, 0, 0.999f});
    }
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(std::isfinite(Get<float>(*disc, "rotation_changed")));
    EXPECT_EQ(Get<V2>(*plane, "translation_changed"), V2(0, 0));
}

TEST(PlaneSensor2DTest, TranslationIsClampedPerAxisOnlyWhenTheLimitsAreOrdered) {
    struct Row {
        V2 minimum;
        V2 maximum;
        V2 translation;
    };
    // Pressed at (2, 2), dragged to (5, 30).
    const std::vector<Row> rows = {
        {{-10, -10}, {10, 10}, {3, 10}},
        {{0, 0}, {0, 0}, {0, 0}},
        {{1, 1}, {0, 0}, {3, 28}},
        {{1, -5}, {0, 5}, {3, 5}},
    };
    // The raw move is (3, 28). Limits of -10 to 10 cut y to 10, and equal limits pin an axis to
    // that value. In the last row x has its minimum above its maximum and stays 3, while y is
    // ordered and is cut to 5.
    ViewpointLayerTestEnv env;
    for (const Row& row : rows) {
        // A new sensor per row keeps one row's limits and drag state out of the next.
        SPtr<PlaneSensor2D> plane = env.Make<PlaneSensor2D>("PlaneSensor2D");
        Put(*plane, "minPosition", row.minimum);
        Put(*plane, "maxPosition", row.maximum);
        plane->Press2D({2, 2});
        plane->Drag2D({5, 30});
        EXPECT_EQ(Get<V2>(*plane, "translation_changed"), row.translation)
            << row.minimum.x << " " << row.maximum.x;
        EXPECT_EQ(Get<V2>(*plane, "trackPoint_changed"), V2(5, 30));
    }
}

TEST(PlaneSensor2DTest, PressRestartsAndReleaseKeepsTheOffset) {
    ViewpointLayerTestEnv env;
    SPtr<PlaneSensor2D> plane = env.Make<PlaneSensor2D>("PlaneSensor2D");
    Put(*plane, "minPosition", V2(-100, -100));
    Put(*plane, "maxPosition", V2(100, 100));
    plane->Press({0, 0, 3});
    // The ray is cut with z = 3.
    plane->Drag({4, 1, 5}, {4, 1, 4});
    EXPECT_EQ(Get<V2>(*plane, "translation_changed"), V2(4, 1));
    // Unlike the disc, the plane sensor accepts a press while active. The drag is then measured
    // from (1, 1), and the earlier move of (4, 1) is not carried over.
    plane->Press2D({1, 1});
    plane->Drag2D({2, 1});
    EXPECT_EQ(Get<V2>(*plane, "translation_changed"), V2(1, 0));
    plane->ReleasePointer();
    EXPECT_FALSE(Get<bool>(*plane, "isActive"));
    EXPECT_EQ(Get<V2>(*plane, "offset"), V2(1, 0));
    plane->Press2D({0, 0});
    plane->Drag2D({0, 2});
    // The released offset (1, 0) plus the new move (0, 2) gives (1, 2).
    EXPECT_EQ(Get<V2>(*plane, "translation_changed"), V2(1, 2));
}

// Disabling mid-drag ends the drag at once; nothing more is heard until the sensor is enabled again.
TEST(DragSensor2DTest, DisablingMidDragEndsTheDragAndLeavesTheGroup) {
    for (const char* name : {"DiscSensor", "PlaneSensor2D"}) {
        SCOPED_TRACE(name);
        ViewpointLayerTestEnv env;
        SPtr<Group> group = env.Make<Group>("Group");
        SPtr<DragSensor2DBase> sensor = env.Make<DragSensor2DBase>(name);
        group->GetChildrenField().AddNode(sensor.Get());
        // The reference is kept through all the changes below, so the group must update this same
        // object rather than replace it.
        const GroupInterface& sensors = *group->GetGroupInterface();
        EXPECT_EQ(sensors.GetSensors(), (std::vector<NodeBase*>{sensor.Get()}));
        EventLog log;
        for (const char* field : {"isActive", "enabled", "trackPoint_changed", "offset"})
            log.Watch(*sensor, field, "s");
        sensor->Press2D({1, 0});
        log.Take();
        Put(*sensor, "enabled", false);
        // The offset is watched but absent here: disabling does not store the drag as a release
        // would.
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"s.enabled", "s.isActive"}));
        EXPECT_FALSE(Get<bool>(*sensor, "isActive"));
        EXPECT_TRUE(sensors.GetSensors().empty());
        sensor->Drag2D({0, 1});
        sensor->ReleasePointer();
        // Setting the value it already has is not announced again.
        Put(*sensor, "enabled", false);
        EXPECT_TRUE(log.Take().empty());
        Put(*sensor, "enabled", true);
        EXPECT_EQ(sensors.GetSensors(), (std::vector<NodeBase*>{sensor.Get()}));
        // Leaving the group removes the sensor from the list even though it is still enabled.
        group->GetChildrenField().Clear();
        EXPECT_TRUE(sensors.GetSensors().empty());
    }
}

TEST(DragSensor2DTest, ClonesStartIdleAndADisabledCloneIsNotPicked) {
    ViewpointLayerTestEnv env;
    SPtr<Group> group = env.Make<Group>("Group");
    SPtr<DiscSensor> active = env.Make<DiscSensor>("DiscSensor");
    SPtr<DiscSensor> disabled = env.Make<DiscSensor>("DiscSensor");
    Put(*disabled, "enabled", false);
    group->GetChildrenField().AddNode(active.Get());
    group->GetChildrenField().AddNode(disabled.Get());
    active->Press2D({1, 0});
    // A value other than zero shows that the offset is copied while the active state is not.
    Put(*active, "offset", 0.5f);
    SPtr<NodeBase> copy(group->Clone(nullptr, nullptr));
    const auto& children = dynamic_cast<Group&>(*copy).GetChildrenField();
    // Both sensors are copied as children; the disabled one is left out of the copied group's
    // sensor list alone.
    ASSERT_EQ(children.GetCount(), 2u);
    NodeBase* activeCopy = children.GetNode(0);
    EXPECT_NE(activeCopy, active.Get());
    EXPECT_FALSE(Get<bool>(*activeCopy, "isActive"));
    EXPECT_EQ(Get<float>(*activeCopy, "offset"), 0.5f);
    EXPECT_EQ(copy->GetGroupInterface()->GetSensors(), (std::vector<NodeBase*>{activeCopy}));
}

} // namespace
