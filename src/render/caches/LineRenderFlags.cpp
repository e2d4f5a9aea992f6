/*
 * Zeroes the change flags; the indexed override clears the base flags, then its own.
 */
#include "render/caches/LineRenderFlags.h"

namespace core {

void LineRenderFlags::Clear() {
    changed = coordChanged = colorChanged = fogCoordChanged = attribChanged = 0;
}

void IndexedLineRenderFlags::Clear() {
    LineRenderFlags::Clear();
    coordIndexChanged = 0;
}

} // namespace core
