/*
 * Resets the change flags of an elevation grid's render cache and finds the flag that belongs to a
 * changed child node.
 */
#include "nodes/geometry/ElevationGridRenderFlags.h"

#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

ElevationGridRenderFlags::~ElevationGridRenderFlags() = default;

void ElevationGridRenderFlags::Clear() {
    changed = heightChanged = normalChanged = texCoordChanged = colorChanged = fogCoordChanged =
        attribChanged = 0;
}

// Returns a pointer to a member, not a flag value, so the caller applies it to its own cache
// object.
ElevationGridRenderFlags::Flag ElevationGridRenderFlags::FlagForChildChange(uint16_t code) {
    struct Row {
        uint16_t code;
        Flag flag;
    };
    static constexpr Row kRows[] = {
        {NodeTypeColor, &ElevationGridRenderFlags::colorChanged},
        {NodeTypeCoordinate, &ElevationGridRenderFlags::heightChanged},
        {NodeTypeFloatVertexAttribute, &ElevationGridRenderFlags::attribChanged},
        {NodeTypeFogCoordinate, &ElevationGridRenderFlags::fogCoordChanged},
        {NodeTypeNormal, &ElevationGridRenderFlags::normalChanged},
        {NodeTypeTextureCoordinate, &ElevationGridRenderFlags::texCoordChanged},
    };
    for (const Row& row : kRows)
        if (row.code == code)
            return row.flag;
    // Kinds outside the table give null, which the caller must test before using it on an object.
    return nullptr;
}

} // namespace core
