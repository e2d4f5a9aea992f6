#include "physics/ode/ODEJoints.h"

#include "nodes/physics/BallJoint.h"
#include "nodes/physics/DoubleAxisHingeJoint.h"
#include "nodes/physics/JointNode.h"
#include "nodes/physics/MotorJoint.h"
#include "nodes/physics/RigidBody.h"
#include "nodes/physics/SingleAxisHingeJoint.h"
#include "nodes/physics/SliderJoint.h"
#include "nodes/physics/UniversalJoint.h"
#include "physics/ode/ODECaches.h"
#include "services/Registry.h"

#include <ode/ode.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace core {

namespace {

Vec3<float> ToVec(const dVector3 v) {
    return Vec3<float>(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// One output a joint can report: its forceOutput name and how it is read from the simulated joint, given
// how many of the joint's bodies are simulated. An output without a reader is selectable but never sent.
template <class J> struct Output {
    const char* name;
    std::function<void(J&, dJointID, int simulatedBodies)> send;
};

// How many simulated bodies a reading needs before it means anything; below that it reads 0.
enum class Needs { Nothing, OneBody, BothBodies };

template <class J> uint32_t ParseOutputs(J& node, const std::vector<Output<J>>& outputs, const char* className,
                                         Registry* registry) {
    uint32_t selected = 0;
    for (const std::string& word : node.GetForceOutputField().GetValue()) {
        if (word == "ALL") {
            selected = (1u << outputs.size()) - 1;
            continue;
        }
        if (word == "NONE")
            return 0;
        bool known = false;
        for (size_t i = 0; i < outputs.size(); ++i)
            if (word == outputs[i].name) {
                selected |= 1u << i;
                known = true;
            }
        if (!known && registry)
            registry->LogContent(std::string(className) + " - Unknown forceOutput flag: " + word);
    }
    return selected;
}

template <class J> void SendOutputs(J& node, dJointID joint, int simulatedBodies, uint32_t selected,
                                    const std::vector<Output<J>>& outputs) {
    for (size_t i = 0; i < outputs.size(); ++i)
        if ((selected & (1u << i)) && outputs[i].send)
            outputs[i].send(node, joint, simulatedBodies);
}

dBodyID SimulatedBody(NodeBase* node, const std::shared_ptr<ODEWorld>& world) {
    auto* body = dynamic_cast<RigidBody*>(ResolveProtoInstance(node));
    auto* cache = body ? dynamic_cast<ODEBodyCache*>(body->GetPhysicsCache()) : nullptr;
    return cache && cache->world == world ? cache->handle->body : nullptr;
}

template <class J> Output<J> Vector(const char* name, SF<Vec3<float>> J::*field, void (*read)(dJointID, dVector3)) {
    return {name, [field, read](J& node, dJointID joint, int) {
                dVector3 v;
                read(joint, v);
                (node.*field).SetValueAndNotify(ToVec(v));
            }};
}

template <class J> Output<J> Scalar(const char* name, SF<float> J::*field, dReal (*read)(dJointID), Needs needs) {
    const int least = needs == Needs::BothBodies ? 2 : needs == Needs::OneBody ? 1 : 0;
    return {name, [field, read, least](J& node, dJointID joint, int simulatedBodies) {
                (node.*field).SetValueAndNotify(simulatedBodies < least ? 0.0f : static_cast<float>(read(joint)));
            }};
}

// One parameter field (or two set together) and how the joint takes it; `bits` are the fields' change
// marks, and the marks of this update are passed on.
template <class J> struct Setting {
    uint32_t bits;
    std::function<void(J&, dJointID, uint32_t changes)> apply;
};

template <class J> Setting<J> SetVector(SF<Vec3<float>> J::*field, void (*set)(dJointID, dReal, dReal, dReal)) {
    return {JointNode<J>::ParameterBit(field), [field, set](J& node, dJointID joint, uint32_t) {
                const Vec3<float> v = (node.*field).GetValue();
                set(joint, v.x, v.y, v.z);
            }};
}

// An axis the library is to normalise; a zero vector (the default of the hinge axes) has no direction, so
// the joint keeps the axis it has.
template <class J> Setting<J> SetAxis(SF<Vec3<float>> J::*field, void (*set)(dJointID, dReal, dReal, dReal)) {
    return {JointNode<J>::ParameterBit(field), [field, set](J& node, dJointID joint, uint32_t) {
                const Vec3<float> v = (node.*field).GetValue();
                if (v.Length() != 0.0f)
                    set(joint, v.x, v.y, v.z);
            }};
}

template <class J> Setting<J> SetParam(SF<float> J::*field, void (*set)(dJointID, int, dReal), int param) {
    return {JointNode<J>::ParameterBit(field),
            [field, set, param](J& node, dJointID joint, uint32_t) { set(joint, param, (node.*field).GetValue()); }};
}

// How a joint class is made, set from its fields in the order the settings list them, and what it
// reports.
template <class J> struct JointTable {
    const char* name;
    dJointID (*create)(dWorldID, dJointGroupID);
    std::vector<Setting<J>> settings;
    std::vector<Output<J>> outputs;
};

template <class J> struct JointKind {
    static const JointTable<J>& Table();
};

template <> const JointTable<BallJoint>& JointKind<BallJoint>::Table() {
    using J = BallJoint;
    static const JointTable<J> table = {
        "BallJoint",
        dJointCreateBall,
        {SetVector(&J::anchorPoint, dJointSetBallAnchor)},
        {Vector("body1AnchorPoint", &J::body1AnchorPoint, dJointGetBallAnchor),
         Vector("body2AnchorPoint", &J::body2AnchorPoint, dJointGetBallAnchor2)}};
    return table;
}

template <> const JointTable<SingleAxisHingeJoint>& JointKind<SingleAxisHingeJoint>::Table() {
    using J = SingleAxisHingeJoint;
    static const JointTable<J> table = {
        "SingleAxisHingeJoint",
        dJointCreateHinge,
        {SetVector(&J::anchorPoint, dJointSetHingeAnchor), SetAxis(&J::axis, dJointSetHingeAxis),
         SetParam(&J::maxAngle, dJointSetHingeParam, dParamHiStop),
         SetParam(&J::minAngle, dJointSetHingeParam, dParamLoStop),
         SetParam(&J::stopBounce, dJointSetHingeParam, dParamBounce),
         SetParam(&J::stopErrorCorrection, dJointSetHingeParam, dParamStopERP)},
        {Scalar("angle", &J::angle, dJointGetHingeAngle, Needs::OneBody),
         Scalar("angleRate", &J::angleRate, dJointGetHingeAngleRate, Needs::OneBody),
         Vector("body1AnchorPoint", &J::body1AnchorPoint, dJointGetHingeAnchor),
         Vector("body2AnchorPoint", &J::body2AnchorPoint, dJointGetHingeAnchor2)}};
    return table;
}

template <> const JointTable<SliderJoint>& JointKind<SliderJoint>::Table() {
    using J = SliderJoint;
    // The force is added to the bodies once, when set: it acts in the next step only.
    static const JointTable<J> table = {
        "SliderJoint",
        dJointCreateSlider,
        {SetAxis(&J::axis, dJointSetSliderAxis),
         {JointNode<J>::ParameterBit(&J::sliderForce),
          [](J& node, dJointID joint, uint32_t) { dJointAddSliderForce(joint, node.sliderForce.GetValue()); }},
         SetParam(&J::maxSeparation, dJointSetSliderParam, dParamHiStop),
         SetParam(&J::minSeparation, dJointSetSliderParam, dParamLoStop),
         SetParam(&J::stopBounce, dJointSetSliderParam, dParamBounce),
         SetParam(&J::stopErrorCorrection, dJointSetSliderParam, dParamStopERP)},
        {Scalar("separation", &J::separation, dJointGetSliderPosition, Needs::OneBody),
         Scalar("separationRate", &J::separationRate, dJointGetSliderPositionRate, Needs::OneBody)}};
    return table;
}

// Two axes a joint turns about, each given when it changed and has a direction, else the one the joint
// has. A pair along one line (a given axis along the other's kept one included) leaves the joint as it
// is: the library cannot build on it, and a joint left so would fail every step of its world.
template <class J>
Setting<J> SetAxisPair(SF<Vec3<float>> J::*field1, SF<Vec3<float>> J::*field2, void (*get1)(dJointID, dVector3),
                       void (*get2)(dJointID, dVector3), void (*set)(dJointID, const dReal*, const dReal*)) {
    const uint32_t first = JointNode<J>::ParameterBit(field1), second = JointNode<J>::ParameterBit(field2);
    return {first | second, [=](J& node, dJointID joint, uint32_t changes) {
                const Vec3<float> v1 = (node.*field1).GetValue(), v2 = (node.*field2).GetValue();
                const bool give1 = (changes & first) && v1.Length() != 0.0f;
                const bool give2 = (changes & second) && v2.Length() != 0.0f;
                if (!give1 && !give2)
                    return;
                dVector3 a1, a2;
                get1(joint, a1);
                get2(joint, a2);
                if (give1)
                    a1[0] = v1.x, a1[1] = v1.y, a1[2] = v1.z;
                if (give2)
                    a2[0] = v2.x, a2[1] = v2.y, a2[2] = v2.z;
                const dReal cx = a1[1] * a2[2] - a1[2] * a2[1], cy = a1[2] * a2[0] - a1[0] * a2[2],
                            cz = a1[0] * a2[1] - a1[1] * a2[0];
                const dReal lengths = (a1[0] * a1[0] + a1[1] * a1[1] + a1[2] * a1[2]) *
                                      (a2[0] * a2[0] + a2[1] * a2[1] + a2[2] * a2[2]);
                if (cx * cx + cy * cy + cz * cz > 1e-10 * lengths)
                    set(joint, give1 ? a1 : nullptr, give2 ? a2 : nullptr);
            }};
}

// The library takes the hinge-2 axes in one call, either left null to keep it.
void SetHinge2Axes(dJointID joint, const dReal* axis1, const dReal* axis2) {
    dJointSetHinge2Axes(joint, axis1, axis2);
}

void SetUniversalAxes(dJointID joint, const dReal* axis1, const dReal* axis2) {
    if (axis1)
        dJointSetUniversalAxis1(joint, axis1[0], axis1[1], axis1[2]);
    if (axis2)
        dJointSetUniversalAxis2(joint, axis2[0], axis2[1], axis2[2]);
}

template <> const JointTable<UniversalJoint>& JointKind<UniversalJoint>::Table() {
    using J = UniversalJoint;
    static const JointTable<J> table = {
        "UniversalJoint",
        dJointCreateUniversal,
        {SetVector(&J::anchorPoint, dJointSetUniversalAnchor),
         SetAxisPair(&J::axis1, &J::axis2, dJointGetUniversalAxis1, dJointGetUniversalAxis2, SetUniversalAxes),
         SetParam(&J::stop1Bounce, dJointSetUniversalParam, dParamBounce),
         SetParam(&J::stop2Bounce, dJointSetUniversalParam, dParamBounce2),
         SetParam(&J::stop1ErrorCorrection, dJointSetUniversalParam, dParamStopERP),
         SetParam(&J::stop2ErrorCorrection, dJointSetUniversalParam, dParamStopERP2)},
        {Vector("body1AnchorPoint", &J::body1AnchorPoint, dJointGetUniversalAnchor),
         Vector("body2AnchorPoint", &J::body2AnchorPoint, dJointGetUniversalAnchor2),
         Vector("body1Axis", &J::body1Axis, dJointGetUniversalAxis1),
         Vector("body2Axis", &J::body2Axis, dJointGetUniversalAxis2)}};
    return table;
}

template <> const JointTable<DoubleAxisHingeJoint>& JointKind<DoubleAxisHingeJoint>::Table() {
    using J = DoubleAxisHingeJoint;
    const auto set = dJointSetHinge2Param;
    static const JointTable<J> table = {
        "DoubleAxisHingeJoint",
        dJointCreateHinge2,
        {SetVector(&J::anchorPoint, dJointSetHinge2Anchor),
         SetAxisPair(&J::axis1, &J::axis2, dJointGetHinge2Axis1, dJointGetHinge2Axis2, SetHinge2Axes),
         SetParam(&J::desiredAngularVelocity1, set, dParamVel),
         SetParam(&J::desiredAngularVelocity2, set, dParamVel2), SetParam(&J::maxAngle1, set, dParamHiStop),
         SetParam(&J::maxTorque1, set, dParamFMax), SetParam(&J::maxTorque2, set, dParamFMax2),
         SetParam(&J::minAngle1, set, dParamLoStop), SetParam(&J::stopBounce1, set, dParamBounce),
         SetParam(&J::stopConstantForceMix1, set, dParamStopCFM),
         SetParam(&J::stopErrorCorrection1, set, dParamStopERP),
         SetParam(&J::suspensionErrorCorrection, set, dParamSuspensionERP),
         SetParam(&J::suspensionForce, set, dParamSuspensionCFM)},
        {Vector("body1AnchorPoint", &J::body1AnchorPoint, dJointGetHinge2Anchor),
         Vector("body2AnchorPoint", &J::body2AnchorPoint, dJointGetHinge2Anchor2),
         Vector("body1Axis", &J::body1Axis, dJointGetHinge2Axis1),
         Vector("body2Axis", &J::body2Axis, dJointGetHinge2Axis2),
         Scalar("hinge1Angle", &J::hinge1Angle, dJointGetHinge2Angle1, Needs::Nothing),
         // Selectable, but never written: it keeps its default and sends nothing.
         Output<J>{"hinge2Angle", nullptr},
         Scalar("hinge1AngleRate", &J::hinge1AngleRate, dJointGetHinge2Angle1Rate, Needs::OneBody),
         Scalar("hinge2AngleRate", &J::hinge2AngleRate, dJointGetHinge2Angle2Rate, Needs::BothBodies)}};
    return table;
}

// The motor's axis n is given relative to the world, body 1 or body 2 (rel 0, 1, 2). A joint attached
// to no body has no frame to take it in but the world's. A zero axis (the default of the axes a motor
// does not use) has no direction the library could normalise: it is not given.
Setting<MotorJoint> SetMotorAxis(SF<Vec3<float>> MotorJoint::*field, int axis) {
    return {JointNode<MotorJoint>::ParameterBit(field), [field, axis](MotorJoint& node, dJointID joint, uint32_t) {
                const Vec3<float> v = (node.*field).GetValue();
                if (v.Length() == 0.0f)
                    return;
                const int rel = dJointGetBody(joint, 0) ? axis : 0;
                dJointSetAMotorAxis(joint, axis, rel, v.x, v.y, v.z);
            }};
}

Setting<MotorJoint> SetMotorAngle(SF<float> MotorJoint::*field, int axis) {
    return {JointNode<MotorJoint>::ParameterBit(field), [field, axis](MotorJoint& node, dJointID joint, uint32_t) {
                dJointSetAMotorAngle(joint, axis, (node.*field).GetValue());
            }};
}

int MotorAxes(const MotorJoint& node) {
    return std::clamp(node.enabledAxes.GetValue(), 0, 3);
}

Output<MotorJoint> MotorAngle(const char* name, SF<float> MotorJoint::*field, int axis, bool rate) {
    return {name, [field, axis, rate](MotorJoint& node, dJointID joint, int simulatedBodies) {
                float value = 0.0f;
                // Without a body the library has no rate to measure.
                if (!rate || simulatedBodies > 0)
                    value = static_cast<float>(rate ? dJointGetAMotorAngleRate(joint, axis)
                                                    : dJointGetAMotorAngle(joint, axis));
                (node.*field).SetValueAndNotify(value);
            }};
}

// Always in user mode, set before the bodies are attached; its autoCalc is not read.
dJointID CreateUserMotor(dWorldID world, dJointGroupID group) {
    dJointID joint = dJointCreateAMotor(world, group);
    dJointSetAMotorMode(joint, dAMotorUser);
    return joint;
}

template <> const JointTable<MotorJoint>& JointKind<MotorJoint>::Table() {
    using J = MotorJoint;
    const auto set = dJointSetAMotorParam;
    static const JointTable<J> table = {
        "MotorJoint",
        CreateUserMotor,
        {SetMotorAngle(&J::axis1Angle, 0),
         SetMotorAngle(&J::axis2Angle, 1),
         SetMotorAngle(&J::axis3Angle, 2),
         SetParam(&J::axis1Torque, set, dParamFMax),
         SetParam(&J::axis2Torque, set, dParamFMax2),
         SetParam(&J::axis3Torque, set, dParamFMax3),
         SetParam(&J::axis1Velocity, set, dParamVel),
         SetParam(&J::axis2Velocity, set, dParamVel2),
         SetParam(&J::axis3Velocity, set, dParamVel3),
         {JointNode<J>::ParameterBit(&J::enabledAxes),
          [](J& node, dJointID joint, uint32_t) { dJointSetAMotorNumAxes(joint, MotorAxes(node)); }},
         SetMotorAxis(&J::motor1Axis, 0),
         SetMotorAxis(&J::motor2Axis, 1),
         SetMotorAxis(&J::motor3Axis, 2),
         SetParam(&J::stop1Bounce, set, dParamBounce),
         SetParam(&J::stop2Bounce, set, dParamBounce2),
         SetParam(&J::stop3Bounce, set, dParamBounce3),
         SetParam(&J::stop1ErrorCorrection, set, dParamStopERP),
         SetParam(&J::stop2ErrorCorrection, set, dParamStopERP2),
         SetParam(&J::stop3ErrorCorrection, set, dParamStopERP3)},
        {MotorAngle("motor1Angle", &J::motor1Angle, 0, false), MotorAngle("motor2Angle", &J::motor2Angle, 1, false),
         MotorAngle("motor3Angle", &J::motor3Angle, 2, false),
         MotorAngle("motor1AngleRate", &J::motor1AngleRate, 0, true),
         MotorAngle("motor2AngleRate", &J::motor2AngleRate, 1, true),
         MotorAngle("motor3AngleRate", &J::motor3AngleRate, 2, true)}};
    return table;
}

// What the library refuses of one field (a body joined to itself) is said once and costs that field only:
// the rest of the joint is still set up and its marks cleared, so the refusal does not come back, and stop
// the world's physics, in every frame.
template <class Step> void Reported(Registry* registry, Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        if (registry)
            registry->Log(std::string("Warning: ODE Physics error: ") + error.what());
    }
}

template <class J> void Prepare(J& node, const std::shared_ptr<ODEWorld>& world, Registry* registry) {
    const JointTable<J>& table = JointKind<J>::Table();
    auto* cache = dynamic_cast<ODEJointCache*>(node.GetPhysicsCache());
    // A joint moved to another collection, or whose world let go of it, is made afresh.
    if (cache && cache->world != world) {
        node.DropPhysicsCache();
        cache = nullptr;
    }
    uint32_t changes = node.GetPhysicsChanges();
    if (!cache) {
        node.SetPhysicsCache(std::make_unique<ODEJointCache>(world));
        cache = static_cast<ODEJointCache*>(node.GetPhysicsCache());
    }
    if (!cache->joint) {
        cache->joint = table.create(world->world, nullptr);
        cache->complete = false;
    }
    if (!cache->complete)
        changes = ~0u;
    // A side whose body had no simulated body when it was attached stays on the static world until the
    // joint's body field changes again.
    if (changes & JointNode<J>::ChangeBodies)
        Reported(registry, [&] {
            dJointAttach(cache->joint, SimulatedBody(node.GetBody1Field().GetNode(), world),
                         SimulatedBody(node.GetBody2Field().GetNode(), world));
        });
    for (const Setting<J>& setting : table.settings)
        if (changes & setting.bits)
            Reported(registry, [&] { setting.apply(node, cache->joint, changes); });
    if (changes & JointNode<J>::ChangeForceOutput)
        cache->outputs = ParseOutputs(node, table.outputs, table.name, registry);
    // Only what was applied is done with: a step cut short keeps its marks and tries again next time.
    node.ClearPhysicsChanges();
    cache->complete = true;
    const int attached = (dJointGetBody(cache->joint, 0) ? 1 : 0) + (dJointGetBody(cache->joint, 1) ? 1 : 0);
    SendOutputs(node, cache->joint, attached, cache->outputs, table.outputs);
}

} // namespace

void PrepareJoint(RigidJointBase& joint, const std::shared_ptr<ODEWorld>& world, Registry* registry) {
    if (auto* ball = dynamic_cast<BallJoint*>(&joint))
        Prepare(*ball, world, registry);
    else if (auto* hinge = dynamic_cast<SingleAxisHingeJoint*>(&joint))
        Prepare(*hinge, world, registry);
    else if (auto* slider = dynamic_cast<SliderJoint*>(&joint))
        Prepare(*slider, world, registry);
    else if (auto* universal = dynamic_cast<UniversalJoint*>(&joint))
        Prepare(*universal, world, registry);
    else if (auto* hinge2 = dynamic_cast<DoubleAxisHingeJoint*>(&joint))
        Prepare(*hinge2, world, registry);
    else if (auto* motor = dynamic_cast<MotorJoint*>(&joint))
        Prepare(*motor, world, registry);
}

} // namespace core
