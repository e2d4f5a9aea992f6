#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodefields/MFNodeDataType.h"
#include "nodes/physics/PhysicsNode.h"

#include <string_view>
#include <vector>

namespace core {

class CollisionSensor;
class RootContext;

// The collidables tested against one another, and the surface parameters every contact between them gets.
// Used by a RigidBodyCollection as its collider, or on its own with collision sensors reporting.
class CollisionCollection : public PhysicsNode<CollisionCollection, ChildBase> {
public:
    explicit CollisionCollection(RootContext* rootContext);
    ~CollisionCollection() override;

    static void BuildFieldTable(FieldTable<CollisionCollection>& table);
    // "collider" is accepted as another name of collidables.
    uint16_t GetFieldIndex(std::string_view name) const override;

    // The sensors whose collider is this collection, found through their links to it, so a destroyed
    // sensor is never among them.
    std::vector<CollisionSensor*> GetSensors() const;
    bool HasSensors() const;

    // Set by the collision pass of a frame that collided this collection for a body collection.
    bool collidedThisFrame = false;

    MFString appliedParameters{std::string("BOUNCE")};
    SF<float> bounce{0.0f};
    MFNodeDataType<8> collidables{this};
    SF<bool> enabled{true};
    SF<Vec2<float>> frictionCoefficients;
    SF<float> minBounceSpeed{0.1f};
    SF<Vec2<float>> surfaceSpeed;
    SF<Vec2<float>> slipFactors;
    SF<float> softnessErrorCorrection{0.8f};
    SF<float> softnessConstantForceMix{0.0001f};

private:
    bool m_registered = false;
};

} // namespace core
