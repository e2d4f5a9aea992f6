#include "nodes/particles/ExplosionEmitter.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/particles/ParticleRandom.h"

namespace core {

ExplosionEmitter::ExplosionEmitter(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypeExplosionEmitter);
}

ExplosionEmitter::~ExplosionEmitter() {
    DeleteOutputRoutes();
}

void ExplosionEmitter::BuildFieldTable(FieldTable<ExplosionEmitter>& table) {
    using C = ExplosionEmitter;
    table.SetName("ExplosionEmitter");
    table.AddMetadataEntry();
    AddStored(table, FieldCode::SFVec3f, "position", &C::m_position);
    AddStored(table, FieldCode::SFFloat, "speed", &C::m_speed);
    AddStored(table, FieldCode::SFFloat, "variation", &C::m_variation);
    AddStored(table, FieldCode::SFFloat, "mass", &C::m_mass, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "surfaceArea", &C::m_surfaceArea, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "speedVariation", &C::m_speedVariation);
    AddStored(table, FieldCode::SFFloat, "massVariation", &C::m_massVariation);
    AddStored(table, FieldCode::SFFloat, "surfaceAreaVariation", &C::m_surfaceAreaVariation);
}

void ExplosionEmitter::Emit(Vec3<float>& position, Vec3<float>& direction) {
    position = m_position.GetValue();
    direction = RandomParticleCubeVector();
    direction.Normalize();
}

} // namespace core
