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

namespace {

using runtimetest::RuntimeTestEnv;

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
    EXPECT_FLOAT_EQ(body.orientation.GetValue().z, 1.0f);
    EXPECT_TRUE(body.useGlobalGravity.GetValue());
    auto& contact = NodeOf<core::Contact>(env, "K");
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
    EXPECT_FLOAT_EQ(hinge2.maxAngle1.GetValue(), 3.147f);
    EXPECT_FLOAT_EQ(hinge2.minAngle1.GetValue(), -3.147f);
}

TEST(PhysicsNodesTest, SensorActivityFollowsItsContactsNotRoutedValues) {
    RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Full\nDEF S CollisionSensor { } DEF K Contact { }\n");
    auto& sensor = NodeOf<core::CollisionSensor>(env, "S");
    core::SF<bool> on(true);
    sensor.SetField(sensor.GetFieldIndex("isActive"), &on);
    EXPECT_FALSE(sensor.GetIsActiveField().GetValue());
    core::MFGenericNode found(nullptr);
    found.AddNode(env.Node("K"));
    sensor.SetField(sensor.GetFieldIndex("contacts"), &found);
    EXPECT_TRUE(sensor.GetIsActiveField().GetValue());
    found.Clear();
    sensor.SetField(sensor.GetFieldIndex("contacts"), &found);
    EXPECT_FALSE(sensor.GetIsActiveField().GetValue());
}

} // namespace
