/*
 * Sets the seven change flags back to 0 in one step.
 */
#include "render/caches/TextRenderFlags.h"

namespace core {

void TextRenderFlags::Clear() {
    rebuildAll = stringChanged = familyChanged = justifyChanged = styleChanged = typeChanged = sizeChanged =
        0;
}

} // namespace core
