/*
 * Drives the environmental sensor walk over small worlds parsed from text and reads the result
 * from the nodes themselves. The fixture moves the avatar, refreshes the bounds and runs one
 * update, after which userInside tells which groups hold the viewer. The remaining tests call the
 * visitor's static box overlap and hidden-node checks directly, or change the scene graph between
 * two updates.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "core/abstract/Group3DBase.h"
#include "nodes/structure/ViewpointGroup.h"
#include "runtime/EnvSensorVisitor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::Vec3;
using core::ViewpointGroup;

struct ViewpointGroupWalk : ::testing::Test {
    // The cast is unchecked, so the name must belong to a ViewpointGroup in the world text below.
    ViewpointGroup& Group(const char* name) { return static_cast<ViewpointGroup&>(*env.Node(name)); }
    bool UpdateAt(const Vec3<float>& position) {
        env.Avatar().SetPosition(position);
        env.world->UpdateBounds();
        return env.Scenes().UpdateEnvironmentalSensors(*env.world);
    }
    // Which of G, H and Z the viewer counts as inside after the update.
    std::string Inside() {
        // Names are gathered in this fixed order, so the expected strings do not depend on the
        // order of the walk.
        std::string inside;
        for (const char* name : {"G", "H", "Z"})
            if (Group(name).userInside)
                inside += name;
        return inside;
    }

    // G reaches 2 units from the origin and H 1 unit around x = 10, so no viewer is in both. Z has
    // no size and counts the viewer as inside wherever it stands.
    runtimetest::RuntimeTestEnv env{"#X3D V3.0 utf8\nPROFILE Immersive\n"
                                    "DEF G ViewpointGroup { size 4 4 4 }\n"
                                    "Transform { translation 10 0 0 children DEF H ViewpointGroup { size 2 2 2 } }\n"
                                    "Switch { whichChoice -1 children DEF S ViewpointGroup {} }\n"
                                    "DEF Z ViewpointGroup {}\n",
                                    ".x3dv"};
};

TEST_F(ViewpointGroupWalk, ViewerInsideAGroupBoxAndOnlyThere) {
    EXPECT_TRUE(UpdateAt({0, 0, 0}));
    EXPECT_EQ(Inside(), "GZ");
    UpdateAt({10, 0.5f, 0});
    EXPECT_EQ(Inside(), "HZ");
    UpdateAt({2, 0, 0}); // on G's face: outside
    EXPECT_EQ(Inside(), "Z");
    EXPECT_FALSE(Group("S").userInside); // in an unchosen Switch child: never reached
}

TEST_F(ViewpointGroupWalk, HidingAGroupClearsItsUserInsideAtTheNextUpdate) {
    UpdateAt({0, 0, 0});
    EXPECT_EQ(Inside(), "GZ");
    // The viewer does not move, so only the display flag can account for G dropping out.
    Group("G").GetDisplayedField().GetValue() = false;
    UpdateAt({0, 0, 0});
    EXPECT_EQ(Inside(), "Z");
    env.Scenes().Reset();
    EXPECT_EQ(env.Scenes().GetEnvSensorVisitor().GetActiveCount(), 0u);
}

TEST(EnvSensorVisitorTest, SeparatingAxisTestTouchingBoxesOverlap) {
    runtimetest::RuntimeTestEnv env{"#VRML V2.0 utf8\nDEF T Transform { children Shape { geometry Box {} } }\n"};
    core::NodeBase& target = *env.Node("T");
    target.UpdateBounds();
    struct Case {
        Vec3<float> translation;
        float angle;
        bool overlap;
    };
    // Both boxes are 2 wide. Turned by 45 degrees, the target reaches 1.414 along x, so at 1.8 the
    // x and y axes alone would report an overlap. Along the diagonal the centres are 2.546 apart,
    // more than 1 + 1.414 = 2.414, which separates them; at 1.6 the distance is 2.263 and they
    // overlap.
    const Case cases[] = {
        {{0, 0, 0}, 0.0f, true},   {{2, 0, 0}, 0.0f, true}, // face to face
        {{2.01f, 0, 0}, 0.0f, false}, {{1.8f, 1.8f, 0}, 0.785398f, false}, {{1.6f, 1.6f, 0}, 0.785398f, true},
    };
    for (const Case& c : cases) {
        core::Matrix4<float> m;
        m.AppendRotation(0, 0, 1, c.angle);
        m.AppendTranslation(c.translation.x, c.translation.y, c.translation.z);
        EXPECT_EQ(core::EnvSensorVisitor::BoxesOverlap({2, 2, 2}, {0, 0, 0}, target, m), c.overlap)
            << c.translation.x << " " << c.angle;
    }
}

// A world with no sensor below its root is not looked through child by child; a sensor added to it is
// found at the next update, with the bounds brought up to date before it or not.
TEST(EnvSensorVisitorTest, ASensorAddedToAWorldWithoutOneIsFoundAtTheNextUpdate) {
    for (const bool boundsFirst : {true, false}) {
        runtimetest::RuntimeTestEnv env{"#X3D V3.0 utf8\nPROFILE Immersive\nGroup {}\n"
                                        "Switch { whichChoice -1 children DEF G ViewpointGroup { size 4 4 4 } }\n",
                                        ".x3dv"};
        auto& g = static_cast<ViewpointGroup&>(*env.Node("G"));
        env.Avatar().SetPosition({0, 0, 0});
        env.world->UpdateBounds();
        env.Scenes().UpdateEnvironmentalSensors(*env.world);
        EXPECT_FALSE(g.userInside);

        // The same node now has two parents: it stays unreachable through the Switch and is found
        // through the root.
        env.world->GetChildren().AddNode(&g);
        if (boundsFirst)
            env.world->UpdateBounds();
        env.Scenes().UpdateEnvironmentalSensors(*env.world);
        EXPECT_TRUE(g.userInside) << boundsFirst;
    }
}

TEST(EnvSensorVisitorTest, NodesCutOffFromTheRootAreHidden) {
    runtimetest::RuntimeTestEnv env{"#VRML V2.0 utf8\nSwitch { whichChoice 0 children [ DEF A Group {} DEF B Group {} ] }\n"
                                    "DEF T Transform { children DEF C Group {} }\n"};
    EXPECT_FALSE(core::EnvSensorVisitor::IsHidden(*env.Node("A")));
    EXPECT_TRUE(core::EnvSensorVisitor::IsHidden(*env.Node("B")));
    EXPECT_FALSE(core::EnvSensorVisitor::IsHidden(*env.Node("C")));
    // Holds a reference so that the node outlives its removal from T's children.
    core::SPtr<core::NodeBase> keep(env.Node("C"));
    static_cast<core::Group3DBase*>(env.Node("T"))->GetChildrenField().Clear();
    EXPECT_TRUE(core::EnvSensorVisitor::IsHidden(*keep));
}

} // namespace
