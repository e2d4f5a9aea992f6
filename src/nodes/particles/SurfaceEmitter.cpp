/*
 * Emits particles from random places on the triangles of indexed faces. Emit draws an entry, steps
 * back until three neighbouring entries of the face can be read, and blends their points one after
 * another. Its early returns leave a simpler result when fewer entries are there: a place on an
 * edge, a single point, or the caller's values untouched.
 */
#include "nodes/particles/SurfaceEmitter.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/particles/CoordinateEmission.h"
#include "nodes/particles/ParticleRandom.h"

namespace core {

SurfaceEmitter::SurfaceEmitter(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypeSurfaceEmitter);
}

SurfaceEmitter::~SurfaceEmitter() {
    DeleteOutputRoutes();
}

// Lets "coords" find the index of "coord"; the field table itself holds only the second name.
uint16_t SurfaceEmitter::GetFieldIndex(std::string_view name) const {
    return ParticleNode::GetFieldIndex(name == "coords" ? std::string_view("coord") : name);
}

void SurfaceEmitter::BuildFieldTable(FieldTable<SurfaceEmitter>& table) {
    using C = SurfaceEmitter;
    table.SetName("SurfaceEmitter");
    AddStored(table, FieldCode::SFInt32, "set_coordinate", &C::set_coordinate, AccessCode::InputOnly);
    AddNodes(table, FieldCode::SFNode, "coord", &C::coord);
    table.AddMetadataEntry();
    AddStored(table, FieldCode::SFFloat, "speed", &C::m_speed);
    AddStored(table, FieldCode::SFFloat, "variation", &C::m_variation);
    AddStored(table, FieldCode::MFInt32, "coordIndex", &C::coordIndex, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "mass", &C::m_mass, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "surfaceArea", &C::m_surfaceArea, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "speedVariation", &C::m_speedVariation);
    AddStored(table, FieldCode::SFFloat, "massVariation", &C::m_massVariation);
    AddStored(table, FieldCode::SFFloat, "surfaceAreaVariation", &C::m_surfaceAreaVariation);
}

void SurfaceEmitter::Emit(Vec3<float>& position, Vec3<float>& direction) {
    const CoordinateEmission source(coord.GetNode(), coordIndex.GetValue());
    if (!source.IsUsable() || source.Last() == 0)
        return;
    long a = source.RandomEntry();
    if (a < 0)
        return;
    // Step back to the start of a triangle inside the drawn entry's face.
    const long last = source.Last();
    // With a face at entries 4, 5 and 6, drawing 6 steps back two and drawing 5 steps back one, so
    // both start at 4. The comparisons with last catch a face that ends with the list.
    if (a == last || !source.IsEntry(a + 1))
        a -= 2;
    else if (a + 2 > last || !source.IsEntry(a + 2))
        a -= 1;
    // A face of fewer than three entries at the list's start.
    if (a < 0)
        a = 0;
    // The step back can land on a position that is no entry; both outputs then stay as the caller
    // passed them.
    if (!source.IsEntry(a))
        return;
    position = source.PointOf(a);
    // Straight up is the direction for a lone point or an edge, which have no normal.
    direction = Vec3<float>(0, 1, 0);
    if (!source.IsEntry(a + 1))
        return;
    const Vec3<float>& p1 = source.PointOf(a + 1);
    position = position + (p1 - position) * ParticleRandomUnit();
    if (!source.IsEntry(a + 2))
        return;
    const Vec3<float>& p2 = source.PointOf(a + 2);
    position = position + (p2 - position) * ParticleRandomUnit();
    // The new position lies in the triangle's plane, so this cross product is the normal, its side
    // set by the order of the entries. For (0, 0, 0), (4, 0, 0), (0, 4, 0) and two factors of 0.5,
    // the position goes to (2, 0, 0), then (1, 2, 0), and the direction becomes (0, 0, 1).
    direction = (p1 - position).Cross(p2 - p1);
    direction.Normalize();
}

} // namespace core
