#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/physics/PhysicsNode.h"

namespace core {

class RootContext;

// One simulated world: the bodies and joints that move together, the collision collection whose contacts
// push them apart, and the world's parameters. It registers with the browser's physics engine for its
// lifetime; the first registration creates the engine and the last one leaving deletes it.
class RigidBodyCollection : public PhysicsNode<RigidBodyCollection, ChildBase> {
public:
    // Change marks of the world parameters.
    enum Change : uint32_t {
        ChangeAutoDisable = 1u << 0,
        ChangeConstantForceMix = 1u << 1,
        ChangeContactSurfaceThickness = 1u << 2,
        ChangeDisableAngularSpeed = 1u << 3,
        ChangeDisableLinearSpeed = 1u << 4,
        ChangeDisableTime = 1u << 5,
        ChangeErrorCorrection = 1u << 6,
        ChangeGravity = 1u << 7,
        ChangeIterations = 1u << 8,
        ChangeMaxCorrectionSpeed = 1u << 9,
    };

    explicit RigidBodyCollection(RootContext* rootContext);
    ~RigidBodyCollection() override;

    static void BuildFieldTable(FieldTable<RigidBodyCollection>& table);

    MFNodeDataType<13> set_contacts{this};
    SF<bool> autoDisable{false};
    MFNodeDataType<33> bodies{this};
    SF<float> constantForceMix{0.0001f};
    SF<float> contactSurfaceThickness{0.0f};
    SF<float> disableAngularSpeed{0.0f};
    SF<float> disableLinearSpeed{0.0f};
    SF<float> disableTime{0.0f};
    SF<bool> enabled{true};
    SF<float> errorCorrection{0.8f};
    SF<Vec3<float>> gravity{Vec3<float>(0, -9.8f, 0)};
    SF<int> iterations{10};
    MFNodeDataType<21> joints{this};
    SF<float> maxCorrectionSpeed{-1.0f};
    SF<bool> preferAccuracy{false};
    SFNodeDataType<9> collider{this};
    SF<float> angularDamping{0.0f};
    SF<float> linearDamping{0.0f};
    SF<float> frameRate{60.0f};

private:
    void _Register();
    bool m_registered = false;
};

} // namespace core
