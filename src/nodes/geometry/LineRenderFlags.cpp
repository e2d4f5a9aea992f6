#include "nodes/geometry/LineRenderFlags.h"

#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

LineRenderFlags::~LineRenderFlags() = default;

void LineRenderFlags::Clear() {
    changed = coordChanged = colorChanged = fogCoordChanged = attribChanged = 0;
}

LineRenderFlags::Flag LineRenderFlags::FlagForChildChange(uint16_t code) {
    struct Row {
        uint16_t code;
        Flag flag;
    };
    static constexpr Row kRows[] = {
        {NodeTypeColor, &LineRenderFlags::colorChanged},
        {NodeTypeCoordinate, &LineRenderFlags::coordChanged},
        {NodeTypeFloatVertexAttribute, &LineRenderFlags::attribChanged},
        {NodeTypeFogCoordinate, &LineRenderFlags::fogCoordChanged},
    };
    for (const Row& row : kRows)
        if (row.code == code)
            return row.flag;
    return nullptr;
}

void IndexedLineRenderFlags::Clear() {
    LineRenderFlags::Clear();
    coordIndexChanged = 0;
}

} // namespace core
