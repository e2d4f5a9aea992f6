/*
 * Starts particles at one point and gives each a freshly varied direction. Emit settles only the
 * place and the direction; speed, mass and surface area are inherited fields that are registered
 * here but not read here.
 */
#include "nodes/particles/PointEmitter.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/particles/ParticleRandom.h"

namespace core {

PointEmitter::PointEmitter(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypePointEmitter);
}

// Routes are deleted in this destructor, while the fields declared by this class still exist; they
// are gone once a base destructor runs.
PointEmitter::~PointEmitter() {
    DeleteOutputRoutes();
}

void PointEmitter::BuildFieldTable(FieldTable<PointEmitter>& table) {
    using C = PointEmitter;
    table.SetName("PointEmitter");
    AddStored(table, FieldCode::SFVec3f, "direction", &C::direction);
    table.AddMetadataEntry();
    AddStored(table, FieldCode::SFVec3f, "position", &C::m_position);
    AddStored(table, FieldCode::SFFloat, "speed", &C::m_speed);
    AddStored(table, FieldCode::SFFloat, "variation", &C::m_variation);
    // Mass and surface area are fixed after loading, while their variations below take the default
    // access.
    AddStored(table, FieldCode::SFFloat, "mass", &C::m_mass, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "surfaceArea", &C::m_surfaceArea, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "speedVariation", &C::m_speedVariation);
    AddStored(table, FieldCode::SFFloat, "massVariation", &C::m_massVariation);
    AddStored(table, FieldCode::SFFloat, "surfaceAreaVariation", &C::m_surfaceAreaVariation);
    AddStored(table, FieldCode::SFVec3f, "directionVariation", &C::directionVariation);
}

void PointEmitter::Emit(Vec3<float>& position, Vec3<float>& direction) {
    position = m_position.GetValue();
    // The parameter hides the field of the same name, so this-> reads the field and the bare name
    // writes the result.
    direction = VariedParticleDirection(*this, this->direction.GetValue(), directionVariation.GetValue());
}

} // namespace core
