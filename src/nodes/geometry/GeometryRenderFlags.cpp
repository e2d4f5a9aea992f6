/*
 * Clears the geometry cache's change flags and finds which flag a changed child node raises, by
 * its type number.
 */
#include "nodes/geometry/GeometryRenderFlags.h"

#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

GeometryRenderFlags::~GeometryRenderFlags() = default;

void GeometryRenderFlags::Clear() {
    changed = coordChanged = normalChanged = texCoordChanged = colorChanged = fogCoordChanged =
        attribChanged = 0;
}

// Gives a pointer to member, which the caller applies to its own flags object. A code outside the
// table gives null, so the result has to be tested before use.
GeometryRenderFlags::Flag GeometryRenderFlags::FlagForChildChange(uint16_t code) {
    struct Row {
        uint16_t code;
        Flag flag;
    };
    static constexpr Row kRows[] = {
        {NodeTypeColor, &GeometryRenderFlags::colorChanged},
        {NodeTypeCoordinate, &GeometryRenderFlags::coordChanged},
        {NodeTypeFloatVertexAttribute, &GeometryRenderFlags::attribChanged},
        {NodeTypeFogCoordinate, &GeometryRenderFlags::fogCoordChanged},
        {NodeTypeNormal, &GeometryRenderFlags::normalChanged},
        {NodeTypeTextureCoordinate, &GeometryRenderFlags::texCoordChanged},
    };
    for (const Row& row : kRows)
        if (row.code == code)
            return row.flag;
    return nullptr;
}

} // namespace core
