#pragma once

#include "render/caches/ElevationGridRenderFlags.h"
#include "render/caches/GeometryRenderFlags.h"
#include "render/caches/LineRenderFlags.h"

#include <cstdint>

namespace core {

// Which flag of a geometry's render cache a change inside one of its property nodes sets, by the
// node type the change names; null for kinds that change nothing the cache reads.
class ChildChangeFlags {
public:
    static GeometryRenderFlags::Flag ForGeometry(uint16_t nodeType);
    static LineRenderFlags::Flag ForLines(uint16_t nodeType);
    static ElevationGridRenderFlags::Flag ForElevationGrid(uint16_t nodeType);
};

} // namespace core
