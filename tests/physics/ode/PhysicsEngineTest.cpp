#include "runtime/support/RuntimeTestEnv.h"

#include "core/nodefields/SFGenericNode.h"
#include "nodes/physics/BallJoint.h"
#include "nodes/physics/CollidableShape.h"
#include "nodes/physics/CollisionSensor.h"
#include "nodes/physics/DoubleAxisHingeJoint.h"
#include "nodes/physics/MotorJoint.h"
#include "nodes/physics/RigidBody.h"
#include "nodes/physics/RigidBodyCollection.h"
#include "nodes/physics/SingleAxisHingeJoint.h"
#include "nodes/physics/SliderJoint.h"
#include "physics/ode/ODECaches.h"
#include "physics/ode/ODEPhysicsEngine.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using core::Vec3;
using runtimetest::ExpectNear;
using runtimetest::RuntimeTestEnv;

struct PhysicsWorld {
    explicit PhysicsWorld(const std::string& scene) : env("#X3D V3.0 utf8\nPROFILE Full\n" + scene) {}

    core::PhysicsEngineBase* Engine() { return env.browser.registry.GetPhysicsEngine(); }
    // Whole frames as the frame runs them: prepare (poses written back), then one step.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Engine()->CreateContacts();
            Engine()->Step();
        }
    }
    core::RigidBody& Body(const std::string& name) {
        auto* body = dynamic_cast<core::RigidBody*>(env.Node(name));
        EXPECT_NE(body, nullptr) << name;
        return *body;
    }
    Vec3<float> Position(const std::string& name) { return Body(name).position.GetValue(); }

    RuntimeTestEnv env;
};

const char* kFallingBody = "DEF C RigidBodyCollection { bodies DEF B RigidBody { position 0 10 0 } }\n";

TEST(PhysicsEngineTest, BodyFallsUnderGravityAndReportsItsPoseEveryFrame) {
    PhysicsWorld world(kFallingBody);
    ASSERT_NE(world.Engine(), nullptr);
    world.Frames(61); // 60 steps of 1/60 s, the last frame's preparation reports their result
    const float fallen = 10.0f - world.Position("B").y;
    EXPECT_NEAR(fallen, 9.8f / 2.0f, 0.1f);
    // The identity orientation reads 1 0 0 0, not the default 0 0 1 0.
    const core::Rotation4<float> r = world.Body("B").orientation.GetValue();
    EXPECT_FLOAT_EQ(r.x, 1.0f);
    EXPECT_FLOAT_EQ(r.angle, 0.0f);
}

TEST(PhysicsEngineTest, FixedDisabledOrRatelessCollectionsDoNotMove) {
    struct Case {
        const char* scene;
    };
    const Case cases[] = {
        {"RigidBodyCollection { bodies DEF B RigidBody { position 0 10 0 fixed TRUE } }\n"},
        {"RigidBodyCollection { enabled FALSE bodies DEF B RigidBody { position 0 10 0 } }\n"},
        {"RigidBodyCollection { frameRate 0 bodies DEF B RigidBody { position 0 10 0 } }\n"},
        {"RigidBodyCollection { frameRate -30 bodies DEF B RigidBody { position 0 10 0 } }\n"},
    };
    for (const Case& c : cases) {
        PhysicsWorld world(c.scene);
        world.Frames(30);
        ExpectNear(world.Position("B"), {0, 10, 0});
    }
}

TEST(PhysicsEngineTest, BoxComesToRestOnAFixedGroundAndTheSensorReportsTheContacts) {
    PhysicsWorld world(R"(
        DEF C RigidBodyCollection {
          bodies [
            DEF Ground RigidBody { fixed TRUE position 0 -0.5 0
              geometry DEF GroundShape CollidableShape { shape Shape { geometry Box { size 20 1 20 } } } }
            DEF B RigidBody { position 0 2 0 massDensityModel Box { size 1 1 1 }
              geometry DEF BoxShape CollidableShape { shape Shape { geometry Box { size 1 1 1 } } } }
          ]
          collider DEF CC CollisionCollection { collidables [ USE GroundShape USE BoxShape ] }
        }
        DEF S CollisionSensor { collider USE CC }
    )");
    world.Frames(240);
    const Vec3<float> p = world.Position("B");
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    world.Frames(10);
    EXPECT_NEAR(world.Position("B").y, p.y, 1e-3f); // at rest
    auto* sensor = dynamic_cast<core::CollisionSensor*>(world.env.Node("S"));
    ASSERT_NE(sensor, nullptr);
    EXPECT_TRUE(sensor->GetIsActiveField().GetValue());
    ASSERT_GT(sensor->contacts.GetCount(), 0u);
    // The collidables that touched are reported, each once.
    EXPECT_EQ(sensor->intersections.GetCount(), 2u);
}

// Without a sensor the contacts are kept as plain values, with one as Contact nodes: the bodies must move alike.
TEST(PhysicsEngineTest, ContactsActAlikeWhetherOrNotASensorWatchesThem) {
    const std::string scene = R"(
        DEF C RigidBodyCollection {
          bodies [
            DEF Ground RigidBody { fixed TRUE position 0 -0.5 0
              geometry DEF GroundShape CollidableShape { shape Shape { geometry Box { size 40 1 40 } } } }
            DEF B RigidBody { position 0 2 0 linearVelocity 3 0 1 angularVelocity 0 2 0
              massDensityModel Box { size 1 1 1 }
              geometry DEF BoxShape CollidableShape { shape Shape { geometry Box { size 1 1 1 } } } }
          ]
          collider DEF CC CollisionCollection {
            appliedParameters [ "BOUNCE" "FRICTION_COEFFICIENT-2" ] bounce 0.6 minBounceSpeed 0.2
            frictionCoefficients 0.4 0.1
            collidables [ USE GroundShape USE BoxShape ] }
        }
    )";
    // The step shuffles its constraints with ODE's random numbers: each run starts from the same seed.
    struct Pose {
        Vec3<float> position;
        float angle;
    };
    auto run = [](const std::string& text) {
        dRandSetSeed(1);
        PhysicsWorld world(text);
        std::vector<Pose> poses;
        for (int frames : {45, 75, 120}) {
            world.Frames(frames);
            poses.push_back({world.Position("B"), world.Body("B").orientation.GetValue().angle});
        }
        return poses;
    };
    const std::vector<Pose> plain = run(scene);
    const std::vector<Pose> watched = run(scene + "DEF S CollisionSensor { collider USE CC }\n");
    for (size_t i = 0; i < plain.size(); ++i) {
        ExpectNear(plain[i].position, watched[i].position, 1e-4f);
        EXPECT_NEAR(plain[i].angle, watched[i].angle, 1e-4f) << i;
    }
    // It slid on and came down to rest on the ground.
    EXPECT_GT(plain.back().position.x, 1.0f);
    EXPECT_NEAR(plain.back().position.y, 0.5f, 0.05f);
}

TEST(PhysicsEngineTest, StandaloneCollisionCollectionIsCollidedEveryFrame) {
    PhysicsWorld world(R"(
        DEF CC CollisionCollection { collidables [
          CollidableShape { shape Shape { geometry Box { } } }
          CollidableShape { translation 1.5 0 0 shape Shape { geometry Sphere { } } } ] }
        DEF S CollisionSensor { collider USE CC }
    )");
    auto* sensor = dynamic_cast<core::CollisionSensor*>(world.env.Node("S"));
    ASSERT_NE(sensor, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        world.Frames(1);
        EXPECT_GT(sensor->contacts.GetCount(), 0u) << frame;
        EXPECT_TRUE(sensor->GetIsActiveField().GetValue()) << frame;
        // Both collidables touched, each listed once.
        EXPECT_EQ(sensor->intersections.GetCount(), 2u) << frame;
    }
}

const char* kPendulum = R"(
    DEF C RigidBodyCollection {
      bodies [ DEF A RigidBody { fixed TRUE } DEF B RigidBody { position 1 0 0 } ]
      joints DEF J BallJoint { anchorPoint 0 0 0 body1 USE A body2 USE B forceOutput "ALL" }
    }
)";

TEST(PhysicsEngineTest, BallJointHoldsTheBodyAtItsDistanceUntilTheJointGoes) {
    PhysicsWorld world(kPendulum);
    world.Frames(40);
    const Vec3<float> p = world.Position("B");
    EXPECT_NEAR(p.Length(), 1.0f, 0.02f);
    EXPECT_LT(p.y, -0.5f); // swung down
    auto* joint = dynamic_cast<core::BallJoint*>(world.env.Node("J"));
    ASSERT_NE(joint, nullptr);
    // Where the joint holds the second body: the anchor, which the body swings about.
    ExpectNear(joint->body2AnchorPoint.GetValue(), {0, 0, 0}, 0.05f);

    // Without the joint node the body falls freely: nothing keeps constraining it.
    auto* collection = dynamic_cast<core::RigidBodyCollection*>(world.env.Node("C"));
    ASSERT_NE(collection, nullptr);
    collection->joints.Clear();
    world.Frames(60);
    EXPECT_GT(world.Position("B").Length(), 1.5f);
}

TEST(PhysicsEngineTest, DoubleAxisHingeReportsTheRateAboutItsSecondAxisButNeverItsAngle) {
    PhysicsWorld world(R"(
        RigidBodyCollection { gravity 0 0 0
          bodies [ DEF A RigidBody { fixed TRUE } DEF B RigidBody { } ]
          joints DEF J DoubleAxisHingeJoint { anchorPoint 0 0 0 axis1 0 1 0 axis2 1 0 0 body1 USE A body2 USE B
                                              forceOutput [ "hinge2Angle" "hinge2AngleRate" ] }
        }
    )");
    world.Frames(1);
    // As a route delivers it: stored, and applied at the next preparation.
    core::RigidBody& body = world.Body("B");
    core::SF<Vec3<float>> spin(Vec3<float>(1, 0, 0));
    body.SetField(body.GetFieldIndex("angularVelocity"), &spin);
    world.Frames(31);
    auto* joint = dynamic_cast<core::DoubleAxisHingeJoint*>(world.env.Node("J"));
    ASSERT_NE(joint, nullptr);
    // Half a second at 1 rad/s about the second axis; the angle about it is selectable but never written.
    EXPECT_NEAR(std::fabs(joint->hinge2AngleRate.GetValue()), 1.0f, 0.05f);
    EXPECT_EQ(joint->hinge2Angle.GetValue(), 0.0f);
}

// A hinge J holding one body whose centre of mass lies a unit off the axis: a physical pendulum whose
// moment about the pivot is I + m d^2 = 2, so energy gives omega^2 = 2 g sin(angle) / 2 after it has
// fallen by the angle. Runs a third of a second and answers the angle.
float ExpectPendulumSwing(PhysicsWorld& world) {
    world.Frames(21);
    auto* hinge = dynamic_cast<core::SingleAxisHingeJoint*>(world.env.Node("J"));
    EXPECT_NE(hinge, nullptr);
    if (!hinge)
        return 0.0f;
    const float angle = std::fabs(hinge->angle.GetValue());
    EXPECT_GT(angle, 0.2f);
    EXPECT_NEAR(std::fabs(hinge->angleRate.GetValue()), std::sqrt(9.8f * std::sin(angle)), 0.05f);
    return angle;
}

TEST(PhysicsEngineTest, OneBodyJointsReportTheirMotionAgainstTheStaticWorld) {
    PhysicsWorld hinge(R"(
        RigidBodyCollection {
          bodies DEF B RigidBody { position 1 0 0 }
          joints DEF J SingleAxisHingeJoint { anchorPoint 0 0 0 axis 0 0 1 body1 USE B forceOutput "ALL" }
        }
    )");
    const float angle = ExpectPendulumSwing(hinge);
    const Vec3<float> p = hinge.Position("B");
    EXPECT_NEAR(angle, std::atan2(-p.y, p.x), 0.02f);

    // A slider along y, free of its stops, the body falling: after 60 steps of 1/60 s the semi-implicit
    // integration has gone g dt^2 (1 + ... + 60) and reached g in speed.
    PhysicsWorld slider(R"(
        RigidBodyCollection {
          bodies DEF B RigidBody { }
          joints DEF J SliderJoint { axis 0 1 0 minSeparation -100 maxSeparation 100 body1 USE B forceOutput "ALL" }
        }
    )");
    slider.Frames(61);
    auto* rail = dynamic_cast<core::SliderJoint*>(slider.env.Node("J"));
    ASSERT_NE(rail, nullptr);
    const float fallen = 9.8f * 60.0f * 61.0f / 2.0f / 3600.0f;
    EXPECT_NEAR(slider.Position("B").y, -fallen, 0.01f);
    EXPECT_NEAR(std::fabs(rail->separation.GetValue()), fallen, 0.01f);
    EXPECT_NEAR(std::fabs(rail->separationRate.GetValue()), 9.8f, 0.01f);
}

// Set values that act once or as a limit, not as something added every frame.
TEST(PhysicsEngineTest, SliderForcePushesOnceAndMotorTorqueIsTheMotorsLimit) {
    struct Case {
        const char* joint;
        float expected; // after a second: the slider's rate, or how far the motor turned the body about x
        const char* what;
    };
    const Case cases[] = {
        // One push of 1 N on a unit mass for one step of 1/60 s, then coasting.
        {"DEF J SliderJoint { axis 1 0 0 minSeparation -100 maxSeparation 100 sliderForce 1 body1 USE B "
         "forceOutput \"separationRate\" }",
         1.0f / 60.0f, "slider force"},
        // The motor drives its axis to its velocity with at most its torque: it neither spins the body up
        // from rest nor lets it turn faster than asked.
        {"DEF J MotorJoint { enabledAxes 1 motor1Axis 1 0 0 axis1Torque 1 body1 USE B }", 0.0f, "motor at rest"},
        {"DEF J MotorJoint { enabledAxes 1 motor1Axis 1 0 0 axis1Torque 100 axis1Velocity 2 body1 USE B }", 2.0f,
         "motor velocity"},
    };
    for (const Case& c : cases) {
        PhysicsWorld world(std::string("RigidBodyCollection { gravity 0 0 0 bodies DEF B RigidBody { } joints ") +
                           c.joint + " }\n");
        world.Frames(61);
        if (auto* slider = dynamic_cast<core::SliderJoint*>(world.env.Node("J"))) {
            EXPECT_NEAR(std::fabs(slider->separationRate.GetValue()), c.expected, 1e-3f) << c.what;
        } else {
            const core::Rotation4<float> turn = world.Body("B").orientation.GetValue();
            EXPECT_NEAR(turn.angle * (turn.x < 0 ? -1.0f : 1.0f), c.expected, 0.05f) << c.what;
        }
    }
}

TEST(PhysicsEngineTest, MotorReportsTheAnglesItsFieldsSetOnTheAxesItsOutputsSelect) {
    PhysicsWorld world(R"(
        RigidBodyCollection { gravity 0 0 0 bodies DEF B RigidBody { }
          joints DEF J MotorJoint { enabledAxes 3 motor1Axis 1 0 0 motor2Axis 0 1 0 motor3Axis 0 0 1
                                    axis1Angle 0.25 axis2Angle 0.5 axis3Angle 0.75 body1 USE B
                                    forceOutput "motor2Angle" } }
    )");
    world.Frames(2);
    auto* motor = dynamic_cast<core::MotorJoint*>(world.env.Node("J"));
    ASSERT_NE(motor, nullptr);
    EXPECT_FLOAT_EQ(motor->motor2Angle.GetValue(), 0.5f);
    EXPECT_EQ(motor->motor1Angle.GetValue(), 0.0f);
    EXPECT_EQ(motor->motor3Angle.GetValue(), 0.0f);
    core::MFString all("ALL");
    motor->SetField(motor->GetFieldIndex("forceOutput"), &all);
    core::SF<float> angle(1.5f);
    motor->SetField(motor->GetFieldIndex("axis3Angle"), &angle);
    world.Frames(1);
    EXPECT_FLOAT_EQ(motor->motor1Angle.GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(motor->motor3Angle.GetValue(), 1.5f);
}

// The angles are the motor's own, also on the axes beyond enabledAxes; the rates are the library's, also
// with one body.
TEST(PhysicsEngineTest, MotorReportsTheAnglesOfAxesItDoesNotDrive) {
    PhysicsWorld world(R"(
        RigidBodyCollection { gravity 0 0 0 bodies DEF B RigidBody { angularVelocity 2 0 0 }
          joints DEF J MotorJoint { enabledAxes 1 motor1Axis 1 0 0 axis1Angle 0.25 axis2Angle 0.5 axis3Angle 0.75
                                    body1 USE B forceOutput "ALL" } }
    )");
    world.Frames(2);
    auto* motor = dynamic_cast<core::MotorJoint*>(world.env.Node("J"));
    ASSERT_NE(motor, nullptr);
    EXPECT_FLOAT_EQ(motor->motor1Angle.GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(motor->motor2Angle.GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(motor->motor3Angle.GetValue(), 0.75f);
    EXPECT_NEAR(motor->motor1AngleRate.GetValue(), 2.0f, 1e-3f);
    EXPECT_EQ(motor->motor2AngleRate.GetValue(), 0.0f);
    EXPECT_EQ(world.env.browser.registry.TakeLogText().find("ODE Physics error"), std::string::npos);
}

// A hinge, universal or hinge-2 joint left at its default zero axes still starts: every other setting and
// the output selection are applied, and the collections after it are prepared in the same frame.
TEST(PhysicsEngineTest, AxisJointsAtTheirDefaultAxesStartAndReport) {
    for (const char* kind : {"SingleAxisHingeJoint", "UniversalJoint", "DoubleAxisHingeJoint"}) {
        SCOPED_TRACE(kind);
        PhysicsWorld world(std::string(R"(
            RigidBodyCollection { gravity 0 0 0 bodies [ DEF A RigidBody { } DEF B RigidBody { position 0 2 0 } ]
              joints DEF J )") + kind + R"( { anchorPoint 0 1 0 body1 USE A body2 USE B
                                              forceOutput [ "bogus" "body1AnchorPoint" ] } }
            RigidBodyCollection { bodies DEF F RigidBody { position 0 10 0 } }
        )");
        world.env.browser.registry.TakeLogText();
        world.Frames(3);
        const std::string log = world.env.browser.registry.TakeLogText();
        EXPECT_EQ(log.find("ODE Physics error"), std::string::npos) << log;
        EXPECT_NE(log.find(std::string(kind) + " - Unknown forceOutput flag: bogus"), std::string::npos) << log;
        core::NodeBase* joint = world.env.Node("J");
        const auto* anchor = dynamic_cast<const core::SF<Vec3<float>>*>(joint->GetField(joint->GetFieldIndex("body1AnchorPoint")));
        ASSERT_NE(anchor, nullptr);
        ExpectNear(anchor->GetValue(), {0, 1, 0});
        EXPECT_LT(world.Position("F").y, 10.0f);
    }
}

// A joint the library cannot build as written (an axis along the other's default, a body joined to itself)
// is said at most once and stops neither its own other settings nor the physics of the rest of the world.
TEST(PhysicsEngineTest, AJointTheLibraryRefusesStopsNothingElse) {
    struct Case {
        const char* kind;
        const char* fields;
        int mostErrors;
    } const cases[] = {
        {"DoubleAxisHingeJoint", "anchorPoint 0 1 0 axis1 0 1 0 body1 USE A body2 USE B", 0},
        {"DoubleAxisHingeJoint", "anchorPoint 0 1 0 axis1 1 0 0 axis2 2 0 0 body1 USE A body2 USE B", 0},
        {"UniversalJoint", "anchorPoint 0 1 0 axis1 0 1 0 body1 USE A body2 USE B", 0},
        {"UniversalJoint", "anchorPoint 0 1 0 axis1 0 0 1 axis2 0 0 -1 body1 USE A body2 USE B", 0},
        {"BallJoint", "body1 USE A body2 USE A", 1},
        // The library holds a hinge-2 only between two bodies: the attachment and the axes are refused.
        {"DoubleAxisHingeJoint", "anchorPoint 0 1 0 axis1 0 1 0 axis2 1 0 0 body1 USE A", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.fields);
        PhysicsWorld world(std::string(R"(
            RigidBodyCollection { gravity 0 0 0 bodies [ DEF A RigidBody { } DEF B RigidBody { position 0 2 0 } ]
              joints DEF J )") + c.kind + " { " + c.fields + R"( forceOutput "bogus" } }
            RigidBodyCollection { bodies DEF F RigidBody { position 0 10 0 } }
        )");
        world.env.browser.registry.TakeLogText();
        world.Frames(30);
        const std::string log = world.env.browser.registry.TakeLogText();
        int errors = 0;
        for (size_t at = log.find("ODE Physics error"); at != std::string::npos;
             at = log.find("ODE Physics error", at + 1))
            ++errors;
        EXPECT_LE(errors, c.mostErrors) << log;
        EXPECT_NE(log.find(std::string(c.kind) + " - Unknown forceOutput flag: bogus"), std::string::npos) << log;
        EXPECT_LT(world.Position("F").y, 9.9f);
    }
}

// A body that had no simulated counterpart when the joint was attached is not held by it, even once it is
// simulated, until the joint's body field is set again.
TEST(PhysicsEngineTest, AJointSideLeftOnTheWorldStaysThereUntilItsBodyFieldChanges) {
    PhysicsWorld world(R"(
        DEF C RigidBodyCollection {
          bodies DEF A RigidBody { fixed TRUE }
          joints DEF J BallJoint { anchorPoint 0 0 0 body1 USE A body2 DEF B RigidBody { position 1 0 0 } }
        }
    )");
    world.Frames(2);
    auto* collection = dynamic_cast<core::RigidBodyCollection*>(world.env.Node("C"));
    ASSERT_NE(collection, nullptr);
    collection->bodies.AddNode(&world.Body("B"));
    world.Frames(30);
    EXPECT_LT(world.Position("B").y, -0.5f);
    EXPECT_NEAR(world.Position("B").x, 1.0f, 1e-3f); // straight down: free fall

    auto* joint = dynamic_cast<core::BallJoint*>(world.env.Node("J"));
    ASSERT_NE(joint, nullptr);
    core::SFNodeDataType<33> again(nullptr);
    again.SetNode(&world.Body("B"));
    joint->SetField(joint->GetFieldIndex("body2"), &again);
    world.Frames(30);
    // Falling freely it would be 4.9 m from the anchor; held, it is drawn to where the joint holds it.
    EXPECT_LT(world.Position("B").Length(), 2.0f);
}

TEST(PhysicsEngineTest, TheCentreOfMassSwingsAHingedBodyAndItsGeometryStaysOnTheOrigin) {
    // Hinged at its origin with the centre of mass a unit away: the same pendulum as a body a unit off
    // the hinge, while the body's own position stays on the hinge.
    PhysicsWorld pendulum(R"(
        RigidBodyCollection {
          bodies DEF B RigidBody { centerOfMass 1 0 0 }
          joints DEF J SingleAxisHingeJoint { anchorPoint 0 0 0 axis 0 0 1 body1 USE B forceOutput "ALL" }
        }
    )");
    const float angle = ExpectPendulumSwing(pendulum);
    ExpectNear(pendulum.Position("B"), {0, 0, 0}, 0.01f);
    EXPECT_NEAR(pendulum.Body("B").orientation.GetValue().angle, angle, 0.01f);

    // A box whose centre of mass sits low lands with its geometry where the body's origin is.
    PhysicsWorld landing(R"(
        RigidBodyCollection {
          bodies [
            DEF Ground RigidBody { fixed TRUE position 0 -0.5 0
              geometry DEF GroundShape CollidableShape { shape Shape { geometry Box { size 20 1 20 } } } }
            DEF B RigidBody { position 0 2 0 centerOfMass 0 -0.4 0 massDensityModel Box { size 1 1 1 }
              geometry DEF BoxShape CollidableShape { shape Shape { geometry Box { size 1 1 1 } } } }
          ]
          collider CollisionCollection { collidables [ USE GroundShape USE BoxShape ] }
        }
    )");
    landing.Frames(240);
    EXPECT_NEAR(landing.Position("B").y, 0.5f, 0.05f);
    // The collidable reports the body's origin, not its centre of mass.
    auto* shape = dynamic_cast<core::CollidableShape*>(landing.env.Node("BoxShape"));
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(shape->GetTranslationValue().y, landing.Position("B").y, 0.02f);
}

TEST(PhysicsEngineTest, CollisionMeshesAreClosedWhateverTheDrawingFlagsSay) {
    // A ball dropped on a cylinder drawn without its top, and on an upside-down (ccw FALSE) face set.
    struct Case {
        const char* ground;
        float restingY;
    };
    const Case cases[] = {
        {"Cylinder { radius 3 height 1 top FALSE }", 1.0f},
        {"IndexedFaceSet { ccw FALSE coord Coordinate { point [ -3 0.5 -3, -3 0.5 3, 3 0.5 3, 3 0.5 -3 ] } "
         "coordIndex [ 0 1 2 3 ] }",
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        PhysicsWorld world(std::string(R"(
            RigidBodyCollection {
              bodies [
                DEF Ground RigidBody { fixed TRUE
                  geometry DEF GroundShape CollidableShape { shape Shape { geometry )") + c.ground + R"( } } }
                DEF B RigidBody { position 0 3 0 massDensityModel Sphere { radius 0.5 }
                  geometry DEF Ball CollidableShape { shape Shape { geometry Sphere { radius 0.5 } } } }
              ]
              collider CollisionCollection { collidables [ USE GroundShape USE Ball ] }
            }
        )");
        world.Frames(240);
        EXPECT_NEAR(world.Position("B").y, c.restingY, 0.05f);
    }
}

TEST(PhysicsEngineTest, AWorldParameterChangedWhileRunningTakesEffectAtTheNextPreparation) {
    PhysicsWorld world(kFallingBody);
    world.Frames(31);
    auto* collection = dynamic_cast<core::RigidBodyCollection*>(world.env.Node("C"));
    ASSERT_NE(collection, nullptr);
    core::SF<Vec3<float>> weightless(Vec3<float>(0, 0, 0));
    collection->SetField(collection->GetFieldIndex("gravity"), &weightless);
    const float before = world.Position("B").y;
    world.Frames(15);
    const float middle = world.Position("B").y;
    world.Frames(15);
    // Without gravity the body keeps its speed: equal drops in equal times.
    EXPECT_NEAR(before - middle, middle - world.Position("B").y, 1e-3f);
    EXPECT_GT(before - middle, 1.0f);
}

TEST(PhysicsEngineTest, AShapeInsideAnOffsetOnABodyMovesWithTheBody) {
    // The offset at the top of the body's geometry takes the body's pose into its fields; only offsets
    // nested in it place the shape on the body.
    struct Case {
        const char* geometry;
        float restingY;
    };
    const Case cases[] = {
        {"CollidableOffset { collidable CollidableShape { shape Shape { geometry Sphere { radius 0.5 } } } }", 0.5f},
        {"CollidableOffset { collidable CollidableOffset { translation 0 -1 0 "
         "collidable CollidableShape { shape Shape { geometry Sphere { radius 0.5 } } } } }",
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry);
        PhysicsWorld world(std::string(R"(
            RigidBodyCollection {
              bodies [
                DEF Ground RigidBody { fixed TRUE position 0 -0.5 0
                  geometry DEF GroundShape CollidableShape { shape Shape { geometry Box { size 10 1 10 } } } }
                DEF B RigidBody { position 0 3 0 massDensityModel Sphere { radius 0.5 } geometry DEF Ball )") +
                           c.geometry + R"( }
              ]
              collider CollisionCollection { collidables [ USE GroundShape USE Ball ] }
            }
        )");
        world.Frames(240);
        EXPECT_NEAR(world.Position("B").y, c.restingY, 0.05f);
    }
}

TEST(PhysicsEngineTest, AReportedContactJoinsTheBodiesItsGeometriesAreOn) {
    // The events of the frame empty every reported contact's body fields: its constraint still holds the
    // ball up, as the bodies come from the touching geometries; a body field naming a fixed body is the
    // one thing that takes a side off.
    PhysicsWorld world(R"(
        RigidBodyCollection {
          bodies [
            DEF Ground RigidBody { fixed TRUE position 0 -0.5 0
              geometry DEF GroundShape CollidableShape { shape Shape { geometry Box { size 10 1 10 } } } }
            DEF B RigidBody { position 0 1 0 massDensityModel Sphere { radius 0.5 }
              geometry DEF Ball CollidableShape { shape Shape { geometry Sphere { radius 0.5 } } } }
          ]
          collider DEF CC CollisionCollection { collidables [ USE GroundShape USE Ball ] }
        }
        DEF S CollisionSensor { collider USE CC }
    )");
    auto* sensor = dynamic_cast<core::CollisionSensor*>(world.env.Node("S"));
    ASSERT_NE(sensor, nullptr);
    core::SFGenericNode none(nullptr);
    for (int i = 0; i < 240; ++i) {
        world.Engine()->CreateContacts();
        for (const core::SPtr<core::NodeBase>& contact : sensor->contacts.GetNodes()) {
            contact->SetField(contact->GetFieldIndex("body1"), &none);
            contact->SetField(contact->GetFieldIndex("body2"), &none);
        }
        world.Engine()->Step();
    }
    EXPECT_NEAR(world.Position("B").y, 0.5f, 0.05f);
}

// A world's collider names and lists only the sides on a body: the static ground under a resting ball
// leaves its side of every contact empty and is no intersection.
TEST(PhysicsEngineTest, AColliderNamesOnlyTheSidesOnABody) {
    PhysicsWorld world(R"(
        RigidBodyCollection {
          bodies DEF B RigidBody { position 0 1 0 massDensityModel Sphere { radius 0.5 }
            geometry DEF Ball CollidableShape { shape Shape { geometry Sphere { radius 0.5 } } } }
          collider DEF CC CollisionCollection { collidables [
            DEF GroundShape CollidableShape { translation 0 -0.5 0 shape Shape { geometry Box { size 10 1 10 } } }
            USE Ball ] }
        }
        DEF S CollisionSensor { collider USE CC }
    )");
    world.Frames(120);
    EXPECT_NEAR(world.Position("B").y, 0.5f, 0.05f);
    auto* sensor = dynamic_cast<core::CollisionSensor*>(world.env.Node("S"));
    ASSERT_NE(sensor, nullptr);
    ASSERT_GT(sensor->contacts.GetCount(), 0u);
    ASSERT_EQ(sensor->intersections.GetCount(), 1u);
    EXPECT_EQ(sensor->intersections.GetNodes()[0].Get(), world.env.Node("Ball"));
    for (const core::SPtr<core::NodeBase>& contact : sensor->contacts.GetNodes()) {
        int named = 0;
        for (const char* side : {"1", "2"}) {
            auto field = [&](const std::string& name) {
                return dynamic_cast<core::SFGenericNode*>(contact->GetField(contact->GetFieldIndex(name + side)));
            };
            auto* body = field("body");
            auto* geometry = field("geometry");
            ASSERT_TRUE(body && geometry);
            EXPECT_EQ(body->GetNode() != nullptr, geometry->GetNode() != nullptr) << side;
            if (geometry->GetNode()) {
                EXPECT_EQ(geometry->GetNode(), world.env.Node("Ball"));
                EXPECT_EQ(body->GetNode(), world.env.Node("B"));
                ++named;
            }
        }
        EXPECT_EQ(named, 1);
    }
}

// After each collision a body's triangle mesh keeps its pose as its last transform, also inside an offset;
// a box is no mesh and keeps none.
TEST(PhysicsEngineTest, ABodysTriangleMeshRemembersItsPoseAfterTheCollision) {
    PhysicsWorld world(R"(
        RigidBodyCollection {
          bodies DEF B RigidBody { position 1 10 0 orientation 0 0 1 0.5 angularVelocity 0 1 0 geometry [
            DEF Mesh CollidableShape { shape Shape { geometry Cylinder { } } }
            DEF Offset CollidableOffset { translation 0 2 0
              collidable DEF Inner CollidableShape { shape Shape { geometry Cone { } } } }
            DEF Block CollidableShape { translation 0 -2 0 shape Shape { geometry Box { } } } ] }
          collider CollisionCollection { collidables [ USE Mesh USE Offset USE Block ] }
        }
    )");
    world.Frames(20);
    world.Engine()->CreateContacts();
    auto geomOf = [&](const char* name) {
        return dynamic_cast<core::ODEGeomCache*>(dynamic_cast<core::CollidableShape&>(*world.env.Node(name)).GetPhysicsCache());
    };
    for (const char* name : {"Mesh", "Inner"}) {
        SCOPED_TRACE(name);
        auto* cache = geomOf(name);
        ASSERT_TRUE(cache && cache->geom);
        ASSERT_EQ(dGeomGetClass(cache->geom), dTriMeshClass);
        // The library keeps the matrix's first three rows: the rotation's rows, each followed by 0.
        const dReal* last = dGeomTriMeshGetLastTransform(cache->geom);
        const dReal* r = dGeomGetRotation(cache->geom);
        EXPECT_NE(r[1], 0.0) << "turned";
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_DOUBLE_EQ(last[4 * row + column], r[4 * row + column]) << row << column;
            EXPECT_EQ(last[4 * row + 3], 0.0);
        }
    }
    auto* block = geomOf("Block");
    ASSERT_TRUE(block && block->geom);
    EXPECT_NE(dGeomGetClass(block->geom), dTriMeshClass);
}

TEST(PhysicsEngineTest, ABallRestsOnBothTrianglesOfAnElevationGridCell) {
    // One cell of 10 by 10; the ball falls on its first triangle (x + z < 10) or on its second.
    for (const char* drop : {"2 3 2", "8 3 8"}) {
        SCOPED_TRACE(drop);
        PhysicsWorld world(std::string(R"(
            RigidBodyCollection {
              bodies [
                DEF Ground RigidBody { fixed TRUE
                  geometry DEF GroundShape CollidableShape { shape Shape { geometry ElevationGrid {
                    xDimension 2 zDimension 2 xSpacing 10 zSpacing 10 height [ 0 0 0 0 ] } } } }
                DEF B RigidBody { position )") + drop + R"( massDensityModel Sphere { radius 0.5 }
                  geometry DEF Ball CollidableShape { shape Shape { geometry Sphere { radius 0.5 } } } }
              ]
              collider CollisionCollection { collidables [ USE GroundShape USE Ball ] }
            }
        )");
        world.Frames(240);
        EXPECT_NEAR(world.Position("B").y, 0.5f, 0.05f);
    }
}

TEST(PhysicsEngineTest, AFaceThatIsNotConvexCollidesWithTheTrianglesItIsDrawnWith) {
    // An L facing up whose first corner sees the notch: a fan from it would cover the notch.
    struct Case {
        const char* drop;
        bool rests;
    };
    for (const Case c : {Case{"1 3 6", true}, Case{"4 3 5.2", false}}) {
        SCOPED_TRACE(c.drop);
        PhysicsWorld world(std::string(R"(
            RigidBodyCollection {
              bodies [
                DEF Ground RigidBody { fixed TRUE
                  geometry DEF GroundShape CollidableShape { shape Shape { geometry IndexedFaceSet {
                    convex FALSE coord Coordinate { point [ 8 0 2, 8 0 0, 0 0 0, 0 0 8, 2 0 8, 2 0 2 ] }
                    coordIndex [ 0 1 2 3 4 5 ] } } } }
                DEF B RigidBody { position )") + c.drop + R"( massDensityModel Sphere { radius 0.5 }
                  geometry DEF Ball CollidableShape { shape Shape { geometry Sphere { radius 0.5 } } } }
              ]
              collider CollisionCollection { collidables [ USE GroundShape USE Ball ] }
            }
        )");
        world.Frames(120);
        EXPECT_EQ(world.Position("B").y > 0.4f, c.rests) << world.Position("B").y;
    }
}

TEST(PhysicsEngineTest, DestroyingNodesMidRunDetachesTheirSimulationAndTheLastCollectionTakesTheEngine) {
    PhysicsWorld world(kPendulum);
    world.Frames(5);
    auto* collection = dynamic_cast<core::RigidBodyCollection*>(world.env.Node("C"));
    ASSERT_NE(collection, nullptr);
    // The body goes while the joint still names it, then the world goes while the joint lives on.
    const core::SPtr<core::NodeBase> joint(world.env.Node("J"));
    collection->bodies.Clear();
    world.Frames(3);
    world.env.world->GetChildren().Clear();
    EXPECT_EQ(world.Engine(), nullptr);
    // A joint that outlived its world is harmless to a new one.
    PhysicsWorld other(kFallingBody);
    ASSERT_NE(other.Engine(), nullptr);
    other.Frames(2);
}

TEST(PhysicsEngineTest, UnknownWordsAreReportedAsContentMessages) {
    PhysicsWorld world(R"(
        RigidBodyCollection {
          bodies [ DEF A RigidBody { } DEF B RigidBody { } ]
          joints SliderJoint { body1 USE A body2 USE B forceOutput [ "all" "separation" ] }
        }
    )");
    world.env.browser.registry.TakeLogText();
    world.Frames(1);
    const std::string log = world.env.browser.registry.TakeLogText();
    EXPECT_NE(log.find("SliderJoint - Unknown forceOutput flag: all"), std::string::npos) << log;
    // The world's engine hands its collections to one of these when it first simulates them.
    const core::ODEPhysicsEngine engine(&world.env.browser.registry);
    EXPECT_EQ(engine.SurfaceMode({"BOUNCE", "SLIP-2"}), 0x204);
    EXPECT_EQ(engine.SurfaceMode({"bounce"}), 0);
    EXPECT_NE(world.env.browser.registry.TakeLogText().find("unknown appliedParameters: bounce"), std::string::npos);
}

} // namespace
