#include "nodes/particles/ForcePhysicsModel.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ForcePhysicsModel::ForcePhysicsModel(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypeForcePhysicsModel);
}

ForcePhysicsModel::~ForcePhysicsModel() {
    DeleteOutputRoutes();
}

void ForcePhysicsModel::BuildFieldTable(FieldTable<ForcePhysicsModel>& table) {
    using C = ForcePhysicsModel;
    table.SetName("ForcePhysicsModel");
    AddStored(table, FieldCode::SFBool, "enabled", &C::m_enabled);
    AddStored(table, FieldCode::SFVec3f, "force", &C::force);
    table.AddMetadataEntry();
}

uint16_t ForcePhysicsModel::GetFieldIndex(std::string_view name) const {
    return ParticleNode::GetFieldIndex(name == "gravity" ? std::string_view("force") : name);
}

} // namespace core
