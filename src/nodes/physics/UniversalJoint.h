#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/physics/JointNode.h"

namespace core {

class RootContext;

// Joins two bodies so that each turns about its own axis, the two axes kept perpendicular.
class UniversalJoint : public JointNode<UniversalJoint> {
public:
    explicit UniversalJoint(RootContext* rootContext);
    ~UniversalJoint() override;

    static void BuildFieldTable(FieldTable<UniversalJoint>& table);

    SF<Vec3<float>> anchorPoint;
    SF<Vec3<float>> axis1;
    SF<Vec3<float>> axis2;
    SF<float> stop1Bounce{0.0f};
    SF<float> stop2Bounce{0.0f};
    SF<float> stop1ErrorCorrection{0.8f};
    SF<float> stop2ErrorCorrection{0.8f};
    SF<Vec3<float>> body1AnchorPoint;
    SF<Vec3<float>> body2AnchorPoint;
    SF<Vec3<float>> body1Axis;
    SF<Vec3<float>> body2Axis;
};

} // namespace core
