#pragma once

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Matrix3.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/physics/PhysicsNode.h"

namespace core {

class RootContext;

// One body of a rigid body collection: mass distribution, velocities, pose, forces and its collision
// geometry. The engine writes position and orientation back every frame.
class RigidBody : public PhysicsNode<RigidBody, NodeBase> {
public:
    // Change marks, in the order the engine applies them.
    enum Change : uint32_t {
        ChangeAngularVelocity = 1u << 0,
        ChangeAutoDisable = 1u << 1,
        ChangeDisableAngularSpeed = 1u << 2,
        ChangeDisableLinearSpeed = 1u << 3,
        ChangeDisableTime = 1u << 4,
        ChangeEnabled = 1u << 5,
        ChangeFiniteRotationAxis = 1u << 6,
        ChangeLinearVelocity = 1u << 7,
        ChangeOrientation = 1u << 8,
        ChangePosition = 1u << 9,
        ChangeUseFiniteRotation = 1u << 10,
        ChangeUseGlobalGravity = 1u << 11,
        ChangeAll = (1u << 12) - 1,
    };

    explicit RigidBody(RootContext* rootContext);
    ~RigidBody() override;

    static void BuildFieldTable(FieldTable<RigidBody>& table);

    SF<float> angularDampingFactor{0.001f};
    SF<Vec3<float>> angularVelocity;
    SF<bool> autoDamp{false};
    SF<bool> autoDisable{false};
    SF<Vec3<float>> centerOfMass;
    SF<float> disableAngularSpeed{0.0f};
    SF<float> disableLinearSpeed{0.0f};
    SF<float> disableTime{0.0f};
    SF<bool> enabled{true};
    SF<Vec3<float>> finiteRotationAxis;
    SF<bool> fixed{false};
    MF<Vec3<float>> forces;
    MFNodeDataType<8> geometry{this};
    SF<Matrix3<float>> inertia{Matrix3<float>::Identity()};
    SF<float> linearDampingFactor{0.001f};
    SF<Vec3<float>> linearVelocity;
    SF<float> mass{1.0f};
    SFNodeDataType<20> massDensityModel{this};
    SF<Rotation4<float>> orientation{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> position;
    MF<Vec3<float>> torques;
    SF<bool> useFiniteRotation{false};
    SF<bool> useGlobalGravity{true};
};

} // namespace core
