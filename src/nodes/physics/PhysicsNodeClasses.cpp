#include "nodes/physics/PhysicsNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/physics/BallJoint.h"
#include "nodes/physics/CollidableOffset.h"
#include "nodes/physics/CollidableShape.h"
#include "nodes/physics/CollisionCollection.h"
#include "nodes/physics/CollisionSensor.h"
#include "nodes/physics/CollisionSpace.h"
#include "nodes/physics/Contact.h"
#include "nodes/physics/DoubleAxisHingeJoint.h"
#include "nodes/physics/MotorJoint.h"
#include "nodes/physics/RigidBody.h"
#include "nodes/physics/RigidBodyCollection.h"
#include "nodes/physics/SingleAxisHingeJoint.h"
#include "nodes/physics/SliderJoint.h"
#include "nodes/physics/UniversalJoint.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddPhysicsNodeClasses(NodeFactoryList& list) {
    list.Add<RigidBodyCollection>(NodeTypeRigidBodyCollection);
    list.Add<RigidBody>(NodeTypeRigidBody);
    list.Add<CollidableShape>(NodeTypeCollidableShape);
    list.Add<CollidableOffset>(NodeTypeCollidableOffset);
    list.Add<CollisionSpace>(NodeTypeCollisionSpace);
    list.Add<CollisionCollection>(NodeTypeCollisionCollection);
    list.Add<CollisionSensor>(NodeTypeCollisionSensor);
    list.Add<Contact>(NodeTypeContact);
    list.Add<BallJoint>(NodeTypeBallJoint);
    list.Add<DoubleAxisHingeJoint>(NodeTypeDoubleAxisHingeJoint);
    list.Add<MotorJoint>(NodeTypeMotorJoint);
    list.Add<SingleAxisHingeJoint>(NodeTypeSingleAxisHingeJoint);
    list.Add<SliderJoint>(NodeTypeSliderJoint);
    list.Add<UniversalJoint>(NodeTypeUniversalJoint);
}

} // namespace core
