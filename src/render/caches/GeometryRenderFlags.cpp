/*
 * Marks every input as read, leaving the last build's properties alone.
 */
#include "render/caches/GeometryRenderFlags.h"

namespace core {

void GeometryRenderFlags::Clear() {
    changed = coordChanged = normalChanged = texCoordChanged = colorChanged = fogCoordChanged =
        attribChanged = 0;
}

} // namespace core
