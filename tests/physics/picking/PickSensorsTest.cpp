// A LinePickSensor casts its lines against the geometry of its targets each frame and reports the
// targets hit with their nearest points and normals, in its own coordinates, in the order it asks for.
#include "physics/picking/PickSensors.h"
#include "physics/picking/support/PickWorld.h"

#include "nodes/interaction/LinePickSensor.h"
#include "nodes/structure/Transform.h"
#include "runtime/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::Vec3;

// Each test gets a fresh scene. The line runs 10 units down -z from the sensor, which sits at z =
// 1, so in world terms it goes from z = 1 to z = -9. It crosses Near and Far but passes Off, whose
// box spans x = 4 to 6.
struct PickSensorsTest : ::testing::Test {
    PickSensorsTest()
        : world("DEF Near Transform { translation 0 0 -2 children Shape { geometry Box { size 2 2 2 } } }\n"
                "DEF Far Transform { translation 0 0 -6 children Shape { geometry Sphere { } } }\n"
                "DEF Off Transform { translation 5 0 -4 children Shape { geometry Box { } } }\n"
                "DEF Probe Transform { translation 0 0 1 children DEF Pick LinePickSensor {\n"
                "  intersectionType \"GEOMETRY\"\n"
                "  pickingGeometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 0 0 -10 ] } coordIndex [ 0 1 ] }\n"
                "  pickTarget [ USE Off USE Far USE Near ] } }\n") {
        // The frame walk is not handed an intersector as Update() is, so the avatar carries it.
        world.env.Avatar().SetRayIntersector(world.intersector.Get());
    }
    core::LinePickSensor& Sensor() { return static_cast<core::LinePickSensor&>(*world.env.Node("Pick")); }
    bool Update() { return core::picking::UpdateLinePickSensor(Sensor(), *world.intersector); }
    // The names are those of the target Transforms listed in pickTarget, not of the shapes inside
    // them.
    std::vector<std::string> Picked() {
        std::vector<std::string> names;
        for (const core::SPtr<core::NodeBase>& node : Sensor().GetPickedGeometryField().GetNodes())
            names.push_back(node->GetName());
        return names;
    }
    picktest::PickWorld world;
};

void ExpectNearPoint(const Vec3<float>& actual, const Vec3<float>& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST_F(PickSensorsTest, SortOrderChoosesAndOrdersTheTargetsHit) {
    using Names = std::vector<std::string>;
    // ANY gives Far and ALL gives Far first because pickTarget lists Off, Far, Near: unsorted
    // results follow that list, not distance. Each row's result differs from the one before, so
    // every first Update() has something to send.
    const struct {
        const char* order;
        Names picked;
    } rows[] = {
        {"CLOSEST", {"Near"}},
        {"ANY", {"Far"}},
        {"ALL", {"Far", "Near"}},
        {"ALL_SORTED", {"Near", "Far"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.order);
        Sensor().GetSortOrderField().GetValue() = row.order;
        EXPECT_TRUE(Update());
        EXPECT_EQ(Picked(), row.picked);
        EXPECT_TRUE(Sensor().GetIsActiveField().GetValue());
        // Stops the test on a wrong count, since the loop below indexes the points by the expected
        // names.
        ASSERT_EQ(Sensor().pickedPoint.GetValue().size(), row.picked.size());
        for (size_t i = 0; i < row.picked.size(); ++i) {
            // Front faces, in the sensor's coordinates (it sits one unit in front of the world origin).
            ExpectNearPoint(Sensor().pickedPoint.GetValue()[i], {0, 0, row.picked[i] == "Near" ? -2.0f : -6.0f});
            ExpectNearPoint(Sensor().pickedNormal.GetValue()[i], {0, 0, 1});
        }
        // Nothing changed: nothing is sent again.
        EXPECT_FALSE(Update());
    }
}

TEST_F(PickSensorsTest, TheFrameWalkPicksAndAMissOrDisablingEndsTheActivity) {
    world.env.world->UpdateBounds();
    world.env.Scenes().UpdateEnvironmentalSensors(*world.env.world);
    // The scene sets no sortOrder, so this also checks the default: only the nearest target is
    // reported, though the line crosses Far too.
    EXPECT_EQ(Picked(), std::vector<std::string>{"Near"});
    EXPECT_TRUE(Sensor().GetIsActiveField().GetValue());

    // Moved aside, the line meets nothing.
    static_cast<core::Transform&>(*world.env.Node("Probe")).translation.GetValue() = {10, 0, 1};
    // True here means that something was sent, in this case the end of the activity; the repeat
    // below has nothing left to send.
    EXPECT_TRUE(Update());
    EXPECT_FALSE(Sensor().GetIsActiveField().GetValue());
    EXPECT_FALSE(Update());

    static_cast<core::Transform&>(*world.env.Node("Probe")).translation.GetValue() = {0, 0, 1};
    EXPECT_TRUE(Update());
    // The line still crosses Near, so only the disabling can end the activity.
    Sensor().GetEnabled()->GetValue() = false;
    EXPECT_TRUE(Update());
    EXPECT_FALSE(Sensor().GetIsActiveField().GetValue());
}

} // namespace
