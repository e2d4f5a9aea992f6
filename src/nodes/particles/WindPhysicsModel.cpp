/*
 * Registers the wind's settings under their field names; the push on the particles is not computed
 * here.
 */
#include "nodes/particles/WindPhysicsModel.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

WindPhysicsModel::WindPhysicsModel(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypeWindPhysicsModel);
}

WindPhysicsModel::~WindPhysicsModel() {
    DeleteOutputRoutes();
}

void WindPhysicsModel::BuildFieldTable(FieldTable<WindPhysicsModel>& table) {
    using C = WindPhysicsModel;
    table.SetName("WindPhysicsModel");
    AddStored(table, FieldCode::SFVec3f, "direction", &C::direction);
    // The enabled switch is inherited from the base class, unlike the four wind settings, which
    // this class declares itself.
    AddStored(table, FieldCode::SFBool, "enabled", &C::m_enabled);
    AddStored(table, FieldCode::SFFloat, "gustiness", &C::gustiness);
    table.AddMetadataEntry();
    AddStored(table, FieldCode::SFFloat, "speed", &C::speed);
    AddStored(table, FieldCode::SFFloat, "turbulence", &C::turbulence);
}

} // namespace core
