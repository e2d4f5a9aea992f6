/*
 * Maps the node type named by a property change to the render cache flag that must be set. Each
 * kind of cache has its own constant table of pointers to flag members, and one shared template
 * searches them. The caller applies the returned pointer to its own cache.
 */
#include "nodes/geometry/ChildChangeFlags.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <cstddef>

namespace core {

namespace {

template <class Flag> struct ChildFlagRow {
    uint16_t nodeType;
    Flag flag;
};

// The first matching row wins. A type without a row gives a null member pointer, which callers
// must test before using it.
template <class Flag, std::size_t N>
Flag FindChildFlag(const ChildFlagRow<Flag> (&rows)[N], uint16_t nodeType) {
    for (const ChildFlagRow<Flag>& row : rows)
        if (row.nodeType == nodeType)
            return row.flag;
    return nullptr;
}

} // namespace

GeometryRenderFlags::Flag ChildChangeFlags::ForGeometry(uint16_t nodeType) {
    using F = GeometryRenderFlags;
    // One colour row covers both colour nodes, because ColorRGBA also announces its changes as
    // NodeTypeColor.
    static constexpr ChildFlagRow<F::Flag> kRows[] = {
        {NodeTypeColor, &F::colorChanged},
        {NodeTypeCoordinate, &F::coordChanged},
        {NodeTypeFloatVertexAttribute, &F::attribChanged},
        {NodeTypeFogCoordinate, &F::fogCoordChanged},
        {NodeTypeNormal, &F::normalChanged},
        {NodeTypeTextureCoordinate, &F::texCoordChanged},
    };
    return FindChildFlag(kRows, nodeType);
}

// Lines have no rows for normals or texture coordinates, so those changes return null.
LineRenderFlags::Flag ChildChangeFlags::ForLines(uint16_t nodeType) {
    using F = LineRenderFlags;
    static constexpr ChildFlagRow<F::Flag> kRows[] = {
        {NodeTypeColor, &F::colorChanged},
        {NodeTypeCoordinate, &F::coordChanged},
        {NodeTypeFloatVertexAttribute, &F::attribChanged},
        {NodeTypeFogCoordinate, &F::fogCoordChanged},
    };
    return FindChildFlag(kRows, nodeType);
}

ElevationGridRenderFlags::Flag ChildChangeFlags::ForElevationGrid(uint16_t nodeType) {
    using F = ElevationGridRenderFlags;
    // A coordinate change selects heightChanged here, where the other two tables select
    // coordChanged.
    static constexpr ChildFlagRow<F::Flag> kRows[] = {
        {NodeTypeColor, &F::colorChanged},
        {NodeTypeCoordinate, &F::heightChanged},
        {NodeTypeFloatVertexAttribute, &F::attribChanged},
        {NodeTypeFogCoordinate, &F::fogCoordChanged},
        {NodeTypeNormal, &F::normalChanged},
        {NodeTypeTextureCoordinate, &F::texCoordChanged},
    };
    return FindChildFlag(kRows, nodeType);
}

} // namespace core
