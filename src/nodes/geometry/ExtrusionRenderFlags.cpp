/*
 * Zeroes the four input flags together and defines the flags' virtual destructor.
 */
#include "nodes/geometry/ExtrusionRenderFlags.h"

namespace core {

ExtrusionRenderFlags::~ExtrusionRenderFlags() = default;

void ExtrusionRenderFlags::Clear() {
    spineChanged = crossSectionChanged = orientationChanged = scaleChanged = 0;
}

} // namespace core
