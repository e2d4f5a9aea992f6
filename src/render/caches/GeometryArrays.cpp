/*
 * Resets a mesh for refilling and tells whether its ranges draw anything.
 */
#include "render/caches/GeometryArrays.h"

namespace core {

void GeometryArrays::Clear() {
    positions.clear();
    normals.clear();
    // Assigning a fresh stream also resets the component count, which clearing the values would
    // leave.
    colors = {};
    texCoordSets.clear();
    fogCoords.clear();
    attribs.clear();
    indices.clear();
    ranges.clear();
    triangleCount = 0;
    flatFaces = false;
}

bool GeometryArrays::DrawsNothing() const {
    for (const Range& range : ranges)
        if (range.count != 0)
            return false;
    return true;
}

} // namespace core
