/*
 * Emits particles from random places on the segments of indexed lines. Each Emit builds a
 * CoordinateEmission from the current coord and coordIndex, finds the first entry of a segment,
 * and blends that entry's point with the next one. Direction comes from the fields and not from
 * the line.
 */
#include "nodes/particles/PolylineEmitter.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/particles/CoordinateEmission.h"
#include "nodes/particles/ParticleRandom.h"

namespace core {

PolylineEmitter::PolylineEmitter(RootContext* rootContext) : ParticleNode(rootContext) {
    SetNodeType(NodeTypePolylineEmitter);
}

PolylineEmitter::~PolylineEmitter() {
    DeleteOutputRoutes();
}

// Maps "coords" to "coord" so that both names reach the same field; other names pass through
// unchanged.
uint16_t PolylineEmitter::GetFieldIndex(std::string_view name) const {
    return ParticleNode::GetFieldIndex(name == "coords" ? std::string_view("coord") : name);
}

void PolylineEmitter::BuildFieldTable(FieldTable<PolylineEmitter>& table) {
    using C = PolylineEmitter;
    table.SetName("PolylineEmitter");
    AddStored(table, FieldCode::SFInt32, "set_coordinate", &C::set_coordinate, AccessCode::InputOnly);
    AddNodes(table, FieldCode::SFNode, "coord", &C::coord);
    AddStored(table, FieldCode::SFVec3f, "direction", &C::direction);
    table.AddMetadataEntry();
    AddStored(table, FieldCode::SFFloat, "speed", &C::m_speed);
    AddStored(table, FieldCode::SFFloat, "variation", &C::m_variation);
    AddStored(table, FieldCode::MFInt32, "coordIndex", &C::coordIndex, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "mass", &C::m_mass, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "surfaceArea", &C::m_surfaceArea, AccessCode::InitializeOnly);
    AddStored(table, FieldCode::SFFloat, "speedVariation", &C::m_speedVariation);
    AddStored(table, FieldCode::SFFloat, "massVariation", &C::m_massVariation);
    AddStored(table, FieldCode::SFFloat, "surfaceAreaVariation", &C::m_surfaceAreaVariation);
    AddStored(table, FieldCode::SFVec3f, "directionVariation", &C::directionVariation);
}

// When no segment is found, position keeps the value the caller passed in.
void PolylineEmitter::Emit(Vec3<float>& position, Vec3<float>& direction) {
    const CoordinateEmission source(coord.GetNode(), coordIndex.GetValue());
    if (source.IsUsable() && source.Last() > 0) {
        // A drawn entry joins its next point or, at a line's end, its previous one; an entry alone
        // on its line is drawn again.
        long first = -1;
        // On a line with entries 0, 1 and 2, drawing 0 gives first = 0, while drawing 1 or 2 gives
        // first = 1. The limit of 64 draws ends the search when the list holds few or no segments.
        for (int draw = 0; draw < 64 && first < 0; ++draw) {
            const long entry = source.RandomEntry();
            if (entry < 0)
                break;
            if (source.IsEntry(entry + 1))
                first = entry;
            else if (source.IsEntry(entry - 1))
                first = entry - 1;
        }
        // If the draws found nothing, the list is scanned from the start and the first pair of
        // neighbouring entries is taken, so a list with any segment still yields one.
        for (long entry = 0; entry < source.Last() && first < 0; ++entry)
            if (source.IsEntry(entry) && source.IsEntry(entry + 1))
                first = entry;
        if (first >= 0) {
            const Vec3<float>& a = source.PointOf(first);
            // Moves from the first point towards the second: a factor of 0.25 between (0, 0, 0)
            // and (4, 0, 0) gives (1, 0, 0).
            position = a + (source.PointOf(first + 1) - a) * ParticleRandomUnit();
        }
    }
    // Set outside the block above, so a direction is given even when there is no usable line.
    direction = VariedParticleDirection(*this, this->direction.GetValue(), directionVariation.GetValue());
}

} // namespace core
