// The picking component's nodes are data only: a PickableGroup groups, senses and bounds as a Group
// whatever it says about picking, and a LinePickSensor never reports a pick.
#include "physics/picking/support/PickWorld.h"

#include "core/abstract/Group3DBase.h"
#include "core/abstract/TouchSensorBase.h"
#include "nodes/interaction/LinePickSensor.h"
#include "runtime/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::Vec3;

TEST(PickingNodesTest, UnpickablePickableGroupActsAsAGroup) {
    picktest::PickWorld world(
        "DEF G PickableGroup { pickable FALSE objectType \"NONE\" children [\n"
        "  DEF T TouchSensor { } Transform { translation 1 0 0 children Shape { geometry Box { } } }\n"
        "] }\n");
    auto& group = dynamic_cast<core::Group3DBase&>(*world.env.Node("G"));
    EXPECT_TRUE(group.IsOfType(40));
    EXPECT_TRUE(group.IsOfType(21));
    // The default bboxSize: the box comes from the children.
    world.env.world->UpdateBounds();
    Vec3<float> center, size;
    group.GetBBoxCenter(center);
    group.GetBBoxSize(size);
    runtimetest::ExpectNear(center, {1, 0, 0});
    runtimetest::ExpectNear(size, {2, 2, 2});

    ASSERT_TRUE(world.Cast({1, 0, 10}, {0, 0, -1}));
    EXPECT_EQ(world.Visitor().hitSensorGroup, &group);
    // A press a little right of the centre of the 1:1 viewport meets the box, which spans x = 0 to 2.
    auto& touch = dynamic_cast<core::TouchSensorBase&>(*world.env.Node("T"));
    EXPECT_TRUE(world.intersector->ProcessPointer(0.1f, 0, 1.0f, true, false));
    EXPECT_TRUE(touch.GetIsActiveField().GetValue());
    world.intersector->ProcessPointer(0.1f, 0, 1.0f, false, false);
    EXPECT_FALSE(touch.GetIsActiveField().GetValue());
}

TEST(PickingNodesTest, LinePickSensorCrossingItsTargetsSendsNothing) {
    picktest::PickWorld world(
        "DEF Near Transform { translation 0 0 -2 children Shape { geometry Box { } } }\n"
        "DEF Far PickableGroup { children Transform { translation 0 0 -6 children Shape { geometry Sphere { "
        "} } } }\n"
        "DEF Pick LinePickSensor { intersectionType \"GEOMETRY\" sortOrder \"ALL\"\n"
        "  pickingGeometry IndexedLineSet { coord Coordinate { point [ 0 0 1, 0 0 -10 ] } coordIndex [ 0 1 ] "
        "}\n"
        "  pickTarget [ USE Near USE Far ] }\n");
    world.env.Avatar().SetRayIntersector(world.intersector.Get());
    auto& sensor = static_cast<core::LinePickSensor&>(*world.env.Node("Pick"));
    EXPECT_EQ(sensor.GetIntersectionTypeField().GetValue(), "GEOMETRY");
    for (int frame = 0; frame < 3; ++frame) {
        world.env.world->UpdateBounds();
        world.env.Scenes().UpdateEnvironmentalSensors(*world.env.world);
    }
    EXPECT_FALSE(sensor.GetIsActiveField().GetValue());
    EXPECT_TRUE(sensor.GetPickedGeometryField().GetNodes().empty());
    EXPECT_TRUE(sensor.pickedPoint.GetValue().empty());
    EXPECT_TRUE(sensor.pickedNormal.GetValue().empty());
    EXPECT_TRUE(sensor.pickedTextureCoordinate.GetValue().empty());
}

} // namespace
