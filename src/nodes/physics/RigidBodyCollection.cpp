#include "nodes/physics/RigidBodyCollection.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "services/Registry.h"

namespace core {

RigidBodyCollection::RigidBodyCollection(RootContext* rootContext) : PhysicsNode(rootContext) {
    SetNodeType(NodeTypeRigidBodyCollection);
    _Register();
}

RigidBodyCollection::~RigidBodyCollection() {
    // The world goes first, with every body and joint simulated in it.
    DropPhysicsCache();
    auto* registry = dynamic_cast<Registry*>(GetBrowserContext());
    if (m_registered && registry) {
        if (PhysicsEngineBase* engine = registry->GetPhysicsEngine()) {
            engine->RemoveBodyCollection(this);
            if (engine->IsEmpty())
                registry->SetPhysicsEngine(nullptr);
        }
    }
    DeleteOutputRoutes();
}

void RigidBodyCollection::_Register() {
    auto* registry = dynamic_cast<Registry*>(GetBrowserContext());
    PhysicsEngineBase* engine = registry ? registry->GetOrCreatePhysicsEngine() : nullptr;
    m_registered = engine && engine->AddBodyCollection(this);
}

void RigidBodyCollection::BuildFieldTable(FieldTable<RigidBodyCollection>& table) {
    using C = RigidBodyCollection;
    table.SetName("RigidBodyCollection");
    AddNodeEntry(table, FieldCode::MFNode, "set_contacts", &C::set_contacts, AccessCode::InputOnly);
    AddMarkedEntry(table, FieldCode::SFBool, "autoDisable", &C::autoDisable, ChangeAutoDisable);
    AddNodeEntry(table, FieldCode::MFNode, "bodies", &C::bodies);
    AddMarkedEntry(table, FieldCode::SFFloat, "constantForceMix", &C::constantForceMix, ChangeConstantForceMix);
    AddMarkedEntry(table, FieldCode::SFFloat, "contactSurfaceThickness", &C::contactSurfaceThickness,
                   ChangeContactSurfaceThickness);
    AddMarkedEntry(table, FieldCode::SFFloat, "disableAngularSpeed", &C::disableAngularSpeed,
                   ChangeDisableAngularSpeed);
    AddMarkedEntry(table, FieldCode::SFFloat, "disableLinearSpeed", &C::disableLinearSpeed, ChangeDisableLinearSpeed);
    AddMarkedEntry(table, FieldCode::SFFloat, "disableTime", &C::disableTime, ChangeDisableTime);
    AddStoredEntry(table, FieldCode::SFBool, "enabled", &C::enabled);
    AddMarkedEntry(table, FieldCode::SFFloat, "errorCorrection", &C::errorCorrection, ChangeErrorCorrection);
    AddMarkedEntry(table, FieldCode::SFVec3f, "gravity", &C::gravity, ChangeGravity);
    AddMarkedEntry(table, FieldCode::SFInt32, "iterations", &C::iterations, ChangeIterations);
    AddNodeEntry(table, FieldCode::MFNode, "joints", &C::joints);
    AddMarkedEntry(table, FieldCode::SFFloat, "maxCorrectionSpeed", &C::maxCorrectionSpeed, ChangeMaxCorrectionSpeed);
    table.AddMetadataEntry();
    AddStoredEntry(table, FieldCode::SFBool, "preferAccuracy", &C::preferAccuracy);
    AddNodeEntry(table, FieldCode::SFNode, "collider", &C::collider, AccessCode::InitializeOnly);
    AddStoredEntry(table, FieldCode::SFFloat, "angularDamping", &C::angularDamping);
    AddStoredEntry(table, FieldCode::SFFloat, "linearDamping", &C::linearDamping);
    AddStoredEntry(table, FieldCode::SFFloat, "frameRate", &C::frameRate);
}

} // namespace core
