#include "nodes/particles/ConeEmitter.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/particles/ParticleRandom.h"

#include <cmath>

namespace core {

ConeEmitter::ConeEmitter(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypeConeEmitter);
}

ConeEmitter::~ConeEmitter() {
    DeleteOutputRoutes();
}

void ConeEmitter::BuildFieldTable(FieldTable<ConeEmitter>& table) {
    using C = ConeEmitter;
    table.SetName("ConeEmitter");
    AddStored(table, FieldCode::SFFloat, "angle", &C::angle);
    AddStored(table, FieldCode::SFVec3f, "direction", &C::direction);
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

void ConeEmitter::Emit(Vec3<float>& position, Vec3<float>& direction) {
    position = m_position.GetValue();
    const Vec3<float> axis = this->direction.GetValue();
    const Vec3<float> cube = RandomParticleCubeVector();
    // The random vector's part across the axis, tilted off the axis by a random share of the angle.
    Vec3<float> across = cube - axis * cube.Dot(axis);
    across.Normalize();
    const float tilt = std::tan(static_cast<float>(NextRandom()) * angle.GetValue() / kRandomMax);
    direction = across * tilt + axis;
    direction.Normalize();
}

} // namespace core
