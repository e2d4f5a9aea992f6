/*
 * Loads small X3D scenes from text and checks the physics nodes on their own, with no simulation
 * stepped. A test finds nodes by their DEF name, then reads typed fields or writes them through
 * SetField with a looked-up field index. Defaults come from nodes written with empty braces,
 * activity from the contact list set on a sensor, and boxes from a bounds update that has to run
 * before they are read. Each test makes its own environment, so nothing carries over between
 * tests.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "nodes/physics/CollisionCollection.h"
#include "nodes/physics/CollisionSensor.h"
#include "nodes/physics/Contact.h"
#include "nodes/physics/DoubleAxisHingeJoint.h"
#include "nodes/physics/RigidBody.h"
#include "nodes/physics/RigidBodyCollection.h"
#include "nodes/physics/SingleAxisHingeJoint.h"
#include "nodes/physics/SliderJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using runtimetest::RuntimeTestEnv;

// The cast tests type as well as name, so a DEF name bound to another kind of node fails too, with
// that name in the message.
template <class T> T& NodeOf(RuntimeTestEnv& env, const char* name) {
    auto* node = dynamic_cast<T*>(env.Node(name));
    EXPECT_NE(node, nullptr) << name;
    return *node;
}

TEST(PhysicsNodesTest, DefaultsOfTheWorldBodyContactAndJoints) {
    RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Full\n"
                       "DEF C RigidBodyCollection { } DEF B RigidBody { } DEF K Contact { } DEF CC CollisionCollection { }\n"
                       "DEF S SliderJoint { } DEF H SingleAxisHingeJoint { } DEF D DoubleAxisHingeJoint { }\n");
    auto& collection = NodeOf<core::RigidBodyCollection>(env, "C");
    EXPECT_FLOAT_EQ(collection.gravity.GetValue().y, -9.8f);
    EXPECT_FLOAT_EQ(collection.frameRate.GetValue(), 60.0f);
    EXPECT_FLOAT_EQ(collection.constantForceMix.GetValue(), 0.0001f);
    EXPECT_FLOAT_EQ(collection.errorCorrection.GetValue(), 0.8f);
    EXPECT_EQ(collection.iterations.GetValue(), 10);
    EXPECT_FLOAT_EQ(collection.maxCorrectionSpeed.GetValue(), -1.0f);
    auto& body = NodeOf<core::RigidBody>(env, "B");
    EXPECT_FLOAT_EQ(body.mass.GetValue(), 1.0f);
    // Only the axis of the default 0 0 1 0 is checked. A simulated body that has not turned reads
    // 1 0 0 0 instead, so the two can be told apart.
    EXPECT_FLOAT_EQ(body.orientation.GetValue().z, 1.0f);
    EXPECT_TRUE(body.useGlobalGravity.GetValue());
    auto& contact = NodeOf<core::Contact>(env, "K");
    // Comparing whole lists also proves that nothing besides BOUNCE is applied by default.
    EXPECT_EQ(contact.appliedParameters.GetValue(), std::vector<std::string>{"BOUNCE"});
    EXPECT_FLOAT_EQ(contact.contactNormal.GetValue().y, 1.0f);
    auto& collidables = NodeOf<core::CollisionCollection>(env, "CC");
    EXPECT_FLOAT_EQ(collidables.minBounceSpeed.GetValue(), 0.1f);
    // "collider" names the collidables list.
    EXPECT_EQ(collidables.GetFieldIndex("collider"), collidables.GetFieldIndex("collidables"));
    auto& slider = NodeOf<core::SliderJoint>(env, "S");
    EXPECT_FLOAT_EQ(slider.axis.GetValue().y, 1.0f);
    EXPECT_FLOAT_EQ(slider.maxSeparation.GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(slider.stopErrorCorrection.GetValue(), 1.0f);
    EXPECT_EQ(slider.GetForceOutputField().GetValue(), std::vector<std::string>{"NONE"});
    EXPECT_NEAR(NodeOf<core::SingleAxisHingeJoint>(env, "H").maxAngle.GetValue(), 3.14159265f, 1e-6f);
    auto& hinge2 = NodeOf<core::DoubleAxisHingeJoint>(env, "D");
    // These stops default to 3.147, a little past pi, while the single hinge stops at pi itself.
    // The float comparison is tight enough to fail if one default were used for both.
    EXPECT_FLOAT_EQ(hinge2.maxAngle1.GetValue(), 3.147f);
    EXPECT_FLOAT_EQ(hinge2.minAngle1.GetValue(), -3.147f);
}

TEST(PhysicsNodesTest, SensorActivityFollowsItsContactsNotRoutedValues) {
    RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Full\nDEF S CollisionSensor { } DEF K Contact { }\n");
    auto& sensor = NodeOf<core::CollisionSensor>(env, "S");
    core::SF<bool> on(true);
    // Writing TRUE straight to isActive must leave it FALSE, as the sensor derives the value from
    // its contacts.
    sensor.SetField(sensor.GetFieldIndex("isActive"), &on);
    EXPECT_FALSE(sensor.GetIsActiveField().GetValue());
    core::MFGenericNode found(nullptr);
    found.AddNode(env.Node("K"));
    sensor.SetField(sensor.GetFieldIndex("contacts"), &found);
    EXPECT_TRUE(sensor.GetIsActiveField().GetValue());
    found.Clear();
    // Setting the emptied list takes the same path as setting the filled one, so activity has to
    // fall as well as rise.
    sensor.SetField(sensor.GetFieldIndex("contacts"), &found);
    EXPECT_FALSE(sensor.GetIsActiveField().GetValue());
}

} // namespace

namespace {

// The box of a collidable: its shape's box, or its own declared one, carried by its pose.
TEST(PhysicsNodesTest, CollidablesBoundTheirShapeAtTheirPose) {
    struct Case {
        const char* node;
        core::Vec3<float> center;
        core::Vec3<float> size;
        // Expected result of UpdateBounds: true when the box is taken from the content, even if
        // there is none, and false when a declared bboxSize replaces it.
        bool fromChild;
    };
    // The quarter turn about z swaps the x and y extents, so 2 4 6 becomes 4 2 6. A declared size
    // of 1 1 1 wins over the shape's 2 2 2 but is still moved by the translation. For the offset
    // the translations add up: 0 0 3 and 1 0 0 give the centre 1 0 3.
    const Case cases[] = {
        {"CollidableShape { translation 1 0 0 shape Shape { geometry Box { size 2 2 2 } } }", {1, 0, 0}, {2, 2, 2}, true},
        {"CollidableShape { rotation 0 0 1 1.5708 shape Shape { geometry Box { size 2 4 6 } } }", {0, 0, 0}, {4, 2, 6},
         true},
        {"CollidableShape { translation 0 1 0 bboxSize 1 1 1 shape Shape { geometry Box { size 2 2 2 } } }",
         {0, 1, 0}, {1, 1, 1}, false},
        {"CollidableShape { }", {0, 0, 0}, {0, 0, 0}, true},
        // An offset places the collidable it holds by its own pose as well.
        {"CollidableOffset { translation 0 0 3 collidable CollidableShape { translation 1 0 0 "
         "shape Shape { geometry Box { size 2 2 2 } } } }",
         {1, 0, 3}, {2, 2, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        RuntimeTestEnv env(std::string("#X3D V3.0 utf8\nPROFILE Full\nDEF N ") + c.node + "\n");
        core::NodeBase* node = env.Node("N");
        ASSERT_NE(node, nullptr);
        // Both marks are set by hand so that the direct update below meets a changed node with a
        // changed child, whatever loading left in the flags.
        node->MarkChanged();
        node->SetFlags(core::NodeBase::FlagChildChanged);
        EXPECT_EQ(node->UpdateBounds(), c.fromChild);
        core::Vec3<float> center, size;
        node->GetBBoxCenter(center);
        node->GetBBoxSize(size);
        runtimetest::ExpectNear(center, c.center, 1e-4f);
        // 1.5708 is not exactly a quarter turn; it shifts the turned extents by up to about
        // 1.5e-5, which the tolerance has to absorb.
        runtimetest::ExpectNear(size, c.size, 1e-4f);
    }
    // A new pose is a new box at the next bounds update.
    RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Full\nDEF N CollidableShape { shape Shape { geometry Box { } } }\n");
    core::NodeBase* node = env.Node("N");
    ASSERT_NE(node, nullptr);
    // Settles the unturned box first. Without this the later update would be the first one and
    // would prove nothing about a changed pose.
    env.world->UpdateBounds();
    core::SF<core::Rotation4<float>> turn(core::Rotation4<float>(0, 0, 1, 0.7853982f));
    node->SetField(node->GetFieldIndex("rotation"), &turn);
    EXPECT_TRUE(node->HasFlag(core::NodeBase::FlagChanged));
    env.world->UpdateBounds();
    core::Vec3<float> size;
    node->GetBBoxSize(size);
    // The default box is 2 on a side; turned by 45 degrees its x extent is 2 cos 45 + 2 sin 45,
    // about 2.83. A box kept from the first update would still read 2.
    EXPECT_NEAR(size.x, 2.0f * std::sqrt(2.0f), 1e-4f);
}

} // namespace
