/*
 * Zeroes the four input flags, so only later changes show.
 */
#include "render/caches/ExtrusionRenderFlags.h"

namespace core {

void ExtrusionRenderFlags::Clear() {
    spineChanged = crossSectionChanged = orientationChanged = scaleChanged = 0;
}

} // namespace core
