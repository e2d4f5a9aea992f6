#pragma once

#include "core/fields/SF.h"
#include "core/abstract/SensorBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "nodes/physics/PhysicsNode.h"

#include <string_view>

namespace core {

class RootContext;

// Reports the contacts and intersecting collidables its collection found in a frame.
class CollisionSensor : public PhysicsNode<CollisionSensor, SensorBase> {
public:
    explicit CollisionSensor(RootContext* rootContext);
    ~CollisionSensor() override;

    static void BuildFieldTable(FieldTable<CollisionSensor>& table);

    // One frame's report: the lists are assigned and sent, isActive only when it changes.
    void Report(const MFGenericNode& foundContacts, const MFGenericNode& foundIntersections);

    void SetEnabled(NodeField* value) override { StoreDelivered(enabled, value); }
    SF<bool>* GetEnabled() override { return &enabled; }

    SFNodeDataType<9> collider{this};
    SF<bool> enabled{true};
    MFNodeDataType<8> intersections{this};
    MFNodeDataType<13> contacts{this};

private:
    void _UpdateActivity();
};

} // namespace core
