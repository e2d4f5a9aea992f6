#pragma once

#include "core/math/Vec3.h"

#include <cstdint>
#include <vector>

namespace core {

class NodeBase;

// The closed triangle mesh that stands for a geometry node in rigid-body collisions. The node's drawing
// flags (solid, ccw, side, top, bottom) play no part: a Cylinder without its top still has one, and the
// triangles are wound the same whatever ccw says.
struct CollisionMesh {
    std::vector<Vec3<float>> points;
    // Three point numbers per triangle.
    std::vector<int32_t> triangles;

    // Fills the mesh of Cone, Cylinder, ElevationGrid, GeoElevationGrid, Extrusion, IndexedFaceSet and the
    // triangle and quad sets; false (and an empty mesh) for any other node, too few heights or no points.
    // A face or triangle naming a point the node lacks is left out.
    bool Build(const NodeBase& geometry);
};

} // namespace core
