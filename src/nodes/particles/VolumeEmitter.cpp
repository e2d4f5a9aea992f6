/*
 * Emits particles from a blend of four points drawn at random from the coordinates. Emit needs no
 * closed shape for this, since it works on the points alone and does not look at how faces join
 * them. Direction is varied from the fields, independently of the place.
 */
#include "nodes/particles/VolumeEmitter.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/particles/CoordinateEmission.h"
#include "nodes/particles/ParticleRandom.h"

namespace core {

VolumeEmitter::VolumeEmitter(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypeVolumeEmitter);
}

VolumeEmitter::~VolumeEmitter() {
    DeleteOutputRoutes();
}

// Redirects the name "coords" to "coord" before the usual lookup.
uint16_t VolumeEmitter::GetFieldIndex(std::string_view name) const {
    return ParticleNode::GetFieldIndex(name == "coords" ? std::string_view("coord") : name);
}

void VolumeEmitter::BuildFieldTable(FieldTable<VolumeEmitter>& table) {
    using C = VolumeEmitter;
    table.SetName("VolumeEmitter");
    AddStored(table, FieldCode::SFInt32, "set_coordinate", &C::set_coordinate, AccessCode::InputOnly);
    AddNodes(table, FieldCode::SFNode, "coord", &C::coord);
    AddStored(table, FieldCode::SFVec3f, "direction", &C::direction);
    table.AddMetadataEntry();
    AddStored(table, FieldCode::SFFloat, "speed", &C::m_speed);
    AddStored(table, FieldCode::SFFloat, "variation", &C::m_variation);
    AddStored(table, FieldCode::MFInt32, "coordIndex", &C::coordIndex, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFBool, "internal", &C::internal, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "mass", &C::m_mass, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "surfaceArea", &C::m_surfaceArea, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "speedVariation", &C::m_speedVariation);
    AddStored(table, FieldCode::SFFloat, "massVariation", &C::m_massVariation);
    AddStored(table, FieldCode::SFFloat, "surfaceAreaVariation", &C::m_surfaceAreaVariation);
    AddStored(table, FieldCode::SFVec3f, "directionVariation", &C::directionVariation);
}

void VolumeEmitter::Emit(Vec3<float>& position, Vec3<float>& direction) {
    const CoordinateEmission source(coord.GetNode(), coordIndex.GetValue());
    if (source.IsUsable()) {
        Vec3<float> corners[4];
        // The four draws are independent, so a point can come up more than once. The blend then
        // narrows to a triangle, a line or a single point.
        for (Vec3<float>& corner : corners)
            corner = source.PointOf(source.RandomEntryModulo());
        position = corners[0];
        // Each pass moves the position part of the way to the next corner, so factors from 0 to 1
        // keep it within the four corners. With (0, 0, 0), (8, 0, 0), (0, 8, 0), (0, 0, 8) and
        // factors of 0.5 it goes to (4, 0, 0), (2, 4, 0) and (1, 2, 4).
        for (int i = 1; i < 4; ++i)
            position = position + (corners[i] - position) * ParticleRandomUnit();
    }
    // Runs without usable coordinates too; in that case only position keeps the caller's value.
    direction = VariedParticleDirection(*this, this->direction.GetValue(), directionVariation.GetValue());
}

} // namespace core
