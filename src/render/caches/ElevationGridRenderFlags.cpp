/*
 * Zeroes all seven change flags together, leaving `drawnMesh` as it was.
 */
#include "render/caches/ElevationGridRenderFlags.h"

namespace core {

void ElevationGridRenderFlags::Clear() {
    changed = heightChanged = normalChanged = texCoordChanged = colorChanged = fogCoordChanged =
        attribChanged = 0;
}

} // namespace core
