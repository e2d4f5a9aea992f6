#include "nodes/particles/BoundedPhysicsModel.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

BoundedPhysicsModel::BoundedPhysicsModel(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypeBoundedPhysicsModel);
}

BoundedPhysicsModel::~BoundedPhysicsModel() {
    DeleteOutputRoutes();
}

void BoundedPhysicsModel::BuildFieldTable(FieldTable<BoundedPhysicsModel>& table) {
    using C = BoundedPhysicsModel;
    table.SetName("BoundedPhysicsModel");
    AddStored(table, FieldCode::SFBool, "enabled", &C::m_enabled);
    AddNodes(table, FieldCode::SFNode, "geometry", &C::geometry);
    table.AddMetadataEntry();
    AddStored(table, FieldCode::SFFloat, "absorption", &C::absorption);
    AddStored(table, FieldCode::SFFloat, "reflection", &C::reflection);
}

} // namespace core
