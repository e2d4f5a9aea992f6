#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/physics/JointNode.h"

namespace core {

class RootContext;

// A hinge: the two bodies turn relative to each other about one axis through the anchor.
class SingleAxisHingeJoint : public JointNode<SingleAxisHingeJoint> {
public:
    explicit SingleAxisHingeJoint(RootContext* rootContext);
    ~SingleAxisHingeJoint() override;

    static void BuildFieldTable(FieldTable<SingleAxisHingeJoint>& table);

    SF<Vec3<float>> anchorPoint;
    SF<Vec3<float>> axis;
    SF<float> minAngle{-3.14159265f};
    SF<float> maxAngle{3.14159265f};
    SF<float> stopBounce{0.0f};
    SF<float> stopErrorCorrection{0.8f};
    SF<float> angle{0.0f};
    SF<float> angleRate{0.0f};
    SF<Vec3<float>> body1AnchorPoint;
    SF<Vec3<float>> body2AnchorPoint;
};

} // namespace core
