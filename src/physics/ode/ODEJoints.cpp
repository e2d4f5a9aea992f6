#include "physics/ode/ODEJoints.h"

#include "nodes/physics/BallJoint.h"
#include "nodes/physics/DoubleAxisHingeJoint.h"
#include "nodes/physics/MotorJoint.h"
#include "nodes/physics/RigidBody.h"
#include "nodes/physics/SingleAxisHingeJoint.h"
#include "nodes/physics/SliderJoint.h"
#include "nodes/physics/UniversalJoint.h"
#include "physics/ode/ODECaches.h"
#include "services/Registry.h"

#include <ode/ode.h>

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

void SetVec(void (*set)(dJointID, dReal, dReal, dReal), dJointID joint, const Vec3<float>& v) {
    set(joint, v.x, v.y, v.z);
}

// How a joint class is made and set from its fields: its vector settings in order, then anything the
// vectors cannot say, then its parameters through the class's one parameter setter; what it does every
// frame, and what it reports.
template <class J> struct JointTable {
    struct VectorSetting {
        void (*set)(dJointID, dReal, dReal, dReal);
        SF<Vec3<float>> J::*field;
    };
    struct ParamSetting {
        int param;
        SF<float> J::*field;
    };
    const char* name;
    dJointID (*create)(dWorldID, dJointGroupID);
    std::vector<VectorSetting> vectors;
    void (*special)(J&, dJointID);
    void (*setParam)(dJointID, int, dReal);
    std::vector<ParamSetting> params;
    void (*everyFrame)(J&, dJointID);
    std::vector<Output<J>> outputs;
};

// Per joint class: how to make it, apply its parameters, and what it reports. Classes described by a
// table specialise Table(); the rest specialise the whole kind.
template <class J> struct JointKind {
    static const JointTable<J>& Table();
    static const char* Name() { return Table().name; }
    static dJointID Create(dWorldID w) { return Table().create(w, nullptr); }
    static void Apply(J& j, dJointID id) {
        const JointTable<J>& table = Table();
        for (const auto& vector : table.vectors)
            SetVec(vector.set, id, (j.*vector.field).GetValue());
        if (table.special)
            table.special(j, id);
        for (const auto& param : table.params)
            table.setParam(id, param.param, (j.*param.field).GetValue());
    }
    static void EveryFrame(J& j, dJointID id) {
        if (Table().everyFrame)
            Table().everyFrame(j, id);
    }
    static const std::vector<Output<J>>& Outputs() { return Table().outputs; }
};

template <> const JointTable<BallJoint>& JointKind<BallJoint>::Table() {
    using J = BallJoint;
    static const JointTable<J> table = {
        "BallJoint", dJointCreateBall, {{dJointSetBallAnchor, &J::anchorPoint}}, nullptr, nullptr, {}, nullptr,
        {Vector("body1AnchorPoint", &J::body1AnchorPoint, dJointGetBallAnchor),
         Vector("body2AnchorPoint", &J::body2AnchorPoint, dJointGetBallAnchor2)}};
    return table;
}

template <> const JointTable<SingleAxisHingeJoint>& JointKind<SingleAxisHingeJoint>::Table() {
    using J = SingleAxisHingeJoint;
    static const JointTable<J> table = {
        "SingleAxisHingeJoint",
        dJointCreateHinge,
        {{dJointSetHingeAnchor, &J::anchorPoint}, {dJointSetHingeAxis, &J::axis}},
        nullptr,
        dJointSetHingeParam,
        {{dParamLoStop, &J::minAngle},
         {dParamHiStop, &J::maxAngle},
         {dParamBounce, &J::stopBounce},
         {dParamStopERP, &J::stopErrorCorrection}},
        nullptr,
        {Scalar("angle", &J::angle, dJointGetHingeAngle, Needs::OneBody),
         Scalar("angleRate", &J::angleRate, dJointGetHingeAngleRate, Needs::OneBody),
         Vector("body1AnchorPoint", &J::body1AnchorPoint, dJointGetHingeAnchor),
         Vector("body2AnchorPoint", &J::body2AnchorPoint, dJointGetHingeAnchor2)}};
    return table;
}

template <> const JointTable<SliderJoint>& JointKind<SliderJoint>::Table() {
    using J = SliderJoint;
    static const JointTable<J> table = {
        "SliderJoint",
        dJointCreateSlider,
        {{dJointSetSliderAxis, &J::axis}},
        nullptr,
        dJointSetSliderParam,
        {{dParamLoStop, &J::minSeparation},
         {dParamHiStop, &J::maxSeparation},
         {dParamBounce, &J::stopBounce},
         {dParamStopERP, &J::stopErrorCorrection}},
        [](J& j, dJointID id) {
            if (j.sliderForce.GetValue() != 0.0f)
                dJointAddSliderForce(id, j.sliderForce.GetValue());
        },
        {Scalar("separation", &J::separation, dJointGetSliderPosition, Needs::OneBody),
         Scalar("separationRate", &J::separationRate, dJointGetSliderPositionRate, Needs::OneBody)}};
    return table;
}

template <> const JointTable<UniversalJoint>& JointKind<UniversalJoint>::Table() {
    using J = UniversalJoint;
    static const JointTable<J> table = {
        "UniversalJoint",
        dJointCreateUniversal,
        {{dJointSetUniversalAnchor, &J::anchorPoint},
         {dJointSetUniversalAxis1, &J::axis1},
         {dJointSetUniversalAxis2, &J::axis2}},
        nullptr,
        dJointSetUniversalParam,
        {{dParamBounce, &J::stop1Bounce},
         {dParamBounce2, &J::stop2Bounce},
         {dParamStopERP, &J::stop1ErrorCorrection},
         {dParamStopERP2, &J::stop2ErrorCorrection}},
        nullptr,
        {Vector("body1AnchorPoint", &J::body1AnchorPoint, dJointGetUniversalAnchor),
         Vector("body2AnchorPoint", &J::body2AnchorPoint, dJointGetUniversalAnchor2),
         Vector("body1Axis", &J::body1Axis, dJointGetUniversalAxis1),
         Vector("body2Axis", &J::body2Axis, dJointGetUniversalAxis2)}};
    return table;
}

template <> const JointTable<DoubleAxisHingeJoint>& JointKind<DoubleAxisHingeJoint>::Table() {
    using J = DoubleAxisHingeJoint;
    static const JointTable<J> table = {
        "DoubleAxisHingeJoint",
        dJointCreateHinge2,
        {{dJointSetHinge2Anchor, &J::anchorPoint}},
        // The two axes go to the joint in one call.
        [](J& j, dJointID id) {
            const Vec3<float> a1 = j.axis1.GetValue(), a2 = j.axis2.GetValue();
            const dReal axis1[3] = {a1.x, a1.y, a1.z}, axis2[3] = {a2.x, a2.y, a2.z};
            dJointSetHinge2Axes(id, axis1, axis2);
        },
        dJointSetHinge2Param,
        {{dParamLoStop, &J::minAngle1},
         {dParamHiStop, &J::maxAngle1},
         {dParamVel, &J::desiredAngularVelocity1},
         {dParamFMax, &J::maxTorque1},
         {dParamVel2, &J::desiredAngularVelocity2},
         {dParamFMax2, &J::maxTorque2},
         {dParamBounce, &J::stopBounce1},
         {dParamStopCFM, &J::stopConstantForceMix1},
         {dParamStopERP, &J::stopErrorCorrection1},
         {dParamSuspensionERP, &J::suspensionErrorCorrection},
         {dParamSuspensionCFM, &J::suspensionForce}},
        nullptr,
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

template <> struct JointKind<MotorJoint> {
    using J = MotorJoint;
    static const char* Name() { return "MotorJoint"; }
    static dJointID Create(dWorldID w) { return dJointCreateAMotor(w, nullptr); }
    static int Axes(J& j) { return std::clamp(j.enabledAxes.GetValue(), 0, 3); }
    static void Apply(J& j, dJointID id) {
        const int axes = Axes(j);
        dJointSetAMotorMode(id, dAMotorUser);
        dJointSetAMotorNumAxes(id, axes);
        const SF<Vec3<float>>* motorAxes[3] = {&j.motor1Axis, &j.motor2Axis, &j.motor3Axis};
        const SF<float>* angles[3] = {&j.axis1Angle, &j.axis2Angle, &j.axis3Angle};
        const SF<float>* velocities[3] = {&j.axis1Velocity, &j.axis2Velocity, &j.axis3Velocity};
        const SF<float>* bounces[3] = {&j.stop1Bounce, &j.stop2Bounce, &j.stop3Bounce};
        const SF<float>* erps[3] = {&j.stop1ErrorCorrection, &j.stop2ErrorCorrection, &j.stop3ErrorCorrection};
        const int group[3] = {0, dParamGroup2, dParamGroup3};
        for (int i = 0; i < axes; ++i) {
            const Vec3<float> a = motorAxes[i]->GetValue();
            dJointSetAMotorAxis(id, i, 1, a.x, a.y, a.z);
            dJointSetAMotorAngle(id, i, angles[i]->GetValue());
            dJointSetAMotorParam(id, group[i] + dParamVel, velocities[i]->GetValue());
            dJointSetAMotorParam(id, group[i] + dParamBounce, bounces[i]->GetValue());
            dJointSetAMotorParam(id, group[i] + dParamStopERP, erps[i]->GetValue());
        }
    }
    static void EveryFrame(J& j, dJointID id) {
        dJointAddAMotorTorques(id, j.axis1Torque.GetValue(), j.axis2Torque.GetValue(), j.axis3Torque.GetValue());
    }
    static Output<J> Angle(const char* name, SF<float> J::*field, int axis, bool rate) {
        return {name, [field, axis, rate](J& node, dJointID joint, int simulatedBodies) {
                    float value = 0.0f;
                    if (axis < Axes(node) && (!rate || simulatedBodies == 2))
                        value = static_cast<float>(rate ? dJointGetAMotorAngleRate(joint, axis)
                                                        : dJointGetAMotorAngle(joint, axis));
                    (node.*field).SetValueAndNotify(value);
                }};
    }
    static const std::vector<Output<J>>& Outputs() {
        static const std::vector<Output<J>> list = {
            Angle("motor1Angle", &J::motor1Angle, 0, false),         Angle("motor2Angle", &J::motor2Angle, 1, false),
            Angle("motor3Angle", &J::motor3Angle, 2, false),         Angle("motor1AngleRate", &J::motor1AngleRate, 0, true),
            Angle("motor2AngleRate", &J::motor2AngleRate, 1, true), Angle("motor3AngleRate", &J::motor3AngleRate, 2, true)};
        return list;
    }
};

template <class J> void Prepare(J& node, const std::shared_ptr<ODEWorld>& world, Registry* registry) {
    using Kind = JointKind<J>;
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
        changes = ~0u;
    }
    node.ClearPhysicsChanges();
    dBodyID b1 = SimulatedBody(node.GetBody1Field().GetNode(), world);
    dBodyID b2 = SimulatedBody(node.GetBody2Field().GetNode(), world);
    if (!cache->joint) {
        cache->joint = Kind::Create(world->world);
        changes = ~0u;
    }
    // Bodies made or replaced since the joint was attached count as a change of bodies.
    if (dJointGetBody(cache->joint, 0) != (b1 ? b1 : b2) || dJointGetBody(cache->joint, 1) != (b1 ? b2 : nullptr))
        changes |= JointNode<J>::ChangeBodies | JointNode<J>::ChangeParameters;
    if (changes & JointNode<J>::ChangeBodies)
        dJointAttach(cache->joint, b1, b2);
    if (changes & JointNode<J>::ChangeParameters)
        Kind::Apply(node, cache->joint);
    if (changes & JointNode<J>::ChangeForceOutput)
        cache->outputs = ParseOutputs(node, Kind::Outputs(), Kind::Name(), registry);
    Kind::EveryFrame(node, cache->joint);
    SendOutputs(node, cache->joint, (b1 ? 1 : 0) + (b2 ? 1 : 0), cache->outputs, Kind::Outputs());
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
