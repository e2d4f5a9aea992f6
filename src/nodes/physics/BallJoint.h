#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/physics/JointNode.h"

namespace core {

class RootContext;

// Holds two bodies together at one anchor point, free to turn about it.
class BallJoint : public JointNode<BallJoint> {
public:
    explicit BallJoint(RootContext* rootContext);
    ~BallJoint() override;

    static void BuildFieldTable(FieldTable<BallJoint>& table);

    SF<Vec3<float>> anchorPoint;
    SF<Vec3<float>> body1AnchorPoint;
    SF<Vec3<float>> body2AnchorPoint;
};

} // namespace core
