#pragma once

#include "core/abstract/NBodyCollisionSpaceBase.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFNodeDataType.h"
#include "nodes/physics/PhysicsNode.h"

namespace core {

class RootContext;

// Groups collidables into a nested collision space.
class CollisionSpace : public PhysicsNode<CollisionSpace, NBodyCollisionSpaceBase> {
public:
    explicit CollisionSpace(RootContext* rootContext);
    ~CollisionSpace() override;

    static void BuildFieldTable(FieldTable<CollisionSpace>& table);

    MFNodeDataType<8> collidables{this};
    // Stored, not used by the simulation.
    SF<bool> useGeometry{false};
};

} // namespace core
