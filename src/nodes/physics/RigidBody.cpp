#include "nodes/physics/RigidBody.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

RigidBody::RigidBody(RootContext* rootContext) : PhysicsNode(rootContext) {
    SetNodeType(NodeTypeRigidBody);
}

RigidBody::~RigidBody() {
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void RigidBody::BuildFieldTable(FieldTable<RigidBody>& table) {
    using B = RigidBody;
    table.SetName("RigidBody");
    AddStoredEntry(table, FieldCode::SFFloat, "angularDampingFactor", &B::angularDampingFactor);
    AddMarkedEntry(table, FieldCode::SFVec3f, "angularVelocity", &B::angularVelocity, ChangeAngularVelocity);
    AddStoredEntry(table, FieldCode::SFBool, "autoDamp", &B::autoDamp);
    AddMarkedEntry(table, FieldCode::SFBool, "autoDisable", &B::autoDisable, ChangeAutoDisable);
    AddStoredEntry(table, FieldCode::SFVec3f, "centerOfMass", &B::centerOfMass);
    AddMarkedEntry(table, FieldCode::SFFloat, "disableAngularSpeed", &B::disableAngularSpeed, ChangeDisableAngularSpeed);
    AddMarkedEntry(table, FieldCode::SFFloat, "disableLinearSpeed", &B::disableLinearSpeed, ChangeDisableLinearSpeed);
    AddMarkedEntry(table, FieldCode::SFFloat, "disableTime", &B::disableTime, ChangeDisableTime);
    AddMarkedEntry(table, FieldCode::SFBool, "enabled", &B::enabled, ChangeEnabled);
    AddMarkedEntry(table, FieldCode::SFVec3f, "finiteRotationAxis", &B::finiteRotationAxis, ChangeFiniteRotationAxis);
    AddStoredEntry(table, FieldCode::SFBool, "fixed", &B::fixed);
    AddStoredEntry(table, FieldCode::MFVec3f, "forces", &B::forces);
    AddNodeEntry(table, FieldCode::MFNode, "geometry", &B::geometry);
    AddStoredEntry(table, FieldCode::SFMatrix3f, "inertia", &B::inertia);
    AddStoredEntry(table, FieldCode::SFFloat, "linearDampingFactor", &B::linearDampingFactor);
    AddMarkedEntry(table, FieldCode::SFVec3f, "linearVelocity", &B::linearVelocity, ChangeLinearVelocity);
    AddStoredEntry(table, FieldCode::SFFloat, "mass", &B::mass);
    AddNodeEntry(table, FieldCode::SFNode, "massDensityModel", &B::massDensityModel);
    table.AddMetadataEntry();
    AddMarkedEntry(table, FieldCode::SFRotation, "orientation", &B::orientation, ChangeOrientation);
    AddMarkedEntry(table, FieldCode::SFVec3f, "position", &B::position, ChangePosition);
    AddStoredEntry(table, FieldCode::MFVec3f, "torques", &B::torques);
    AddMarkedEntry(table, FieldCode::SFBool, "useFiniteRotation", &B::useFiniteRotation, ChangeUseFiniteRotation);
    AddMarkedEntry(table, FieldCode::SFBool, "useGlobalGravity", &B::useGlobalGravity, ChangeUseGlobalGravity);
}

} // namespace core
