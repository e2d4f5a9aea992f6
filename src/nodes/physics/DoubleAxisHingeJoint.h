/*
 * Holds the settings and the measured state of a hinge with two axes as public fields, leaving
 * change tracking to the shared joint base.
 */
#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/physics/JointNode.h"

namespace core {

class RootContext;

// Two hinges in one: the first body turns about axis1, the second about axis2, with a suspension along axis1.
class DoubleAxisHingeJoint : public JointNode<DoubleAxisHingeJoint> {
public:
    explicit DoubleAxisHingeJoint(RootContext* rootContext);
    ~DoubleAxisHingeJoint() override;

    static void BuildFieldTable(FieldTable<DoubleAxisHingeJoint>& table);

    SF<Vec3<float>> anchorPoint;
    SF<Vec3<float>> axis1;
    SF<Vec3<float>> axis2;
    SF<float> desiredAngularVelocity1{0.0f};
    SF<float> desiredAngularVelocity2{0.0f};
    // The default limits lie just outside plus and minus pi (about 3.1416), so together they span
    // slightly more than a full turn.
    SF<float> maxAngle1{3.147f};
    SF<float> maxTorque1{0.0f};
    SF<float> maxTorque2{0.0f};
    SF<float> minAngle1{-3.147f};
    SF<float> stopBounce1{0.0f};
    SF<float> stopConstantForceMix1{0.001f};
    SF<float> stopErrorCorrection1{0.8f};
    SF<float> suspensionErrorCorrection{0.8f};
    SF<float> suspensionForce{0.0f};
    // From here down the fields are outputs, registered without a parameter mark; the ones above
    // are settings.
    SF<Vec3<float>> body1AnchorPoint;
    SF<Vec3<float>> body2AnchorPoint;
    SF<Vec3<float>> body1Axis;
    SF<Vec3<float>> body2Axis;
    SF<float> hinge1Angle{0.0f};
    SF<float> hinge2Angle{0.0f};
    SF<float> hinge1AngleRate{0.0f};
    SF<float> hinge2AngleRate{0.0f};
};

} // namespace core
