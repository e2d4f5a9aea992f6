#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/physics/JointNode.h"

namespace core {

class RootContext;

// Drives the relative rotation of two bodies about up to three motor axes.
class MotorJoint : public JointNode<MotorJoint> {
public:
    explicit MotorJoint(RootContext* rootContext);
    ~MotorJoint() override;

    static void BuildFieldTable(FieldTable<MotorJoint>& table);

    SF<float> axis1Angle{0.0f};
    SF<float> axis2Angle{0.0f};
    SF<float> axis3Angle{0.0f};
    SF<float> axis1Torque{0.0f};
    SF<float> axis2Torque{0.0f};
    SF<float> axis3Torque{0.0f};
    SF<float> axis1Velocity{0.0f};
    SF<float> axis2Velocity{0.0f};
    SF<float> axis3Velocity{0.0f};
    SF<int> enabledAxes{1};
    SF<Vec3<float>> motor1Axis;
    SF<Vec3<float>> motor2Axis;
    SF<Vec3<float>> motor3Axis;
    SF<float> stop1Bounce{0.0f};
    SF<float> stop2Bounce{0.0f};
    SF<float> stop3Bounce{0.0f};
    SF<float> stop1ErrorCorrection{0.8f};
    SF<float> stop2ErrorCorrection{0.8f};
    SF<float> stop3ErrorCorrection{0.8f};
    SF<float> motor1Angle{0.0f};
    SF<float> motor2Angle{0.0f};
    SF<float> motor3Angle{0.0f};
    SF<float> motor1AngleRate{0.0f};
    SF<float> motor2AngleRate{0.0f};
    SF<float> motor3AngleRate{0.0f};
    SF<bool> autoCalc{false};
};

} // namespace core
