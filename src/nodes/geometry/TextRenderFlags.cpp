#include "nodes/geometry/TextRenderFlags.h"

namespace core {

TextRenderFlags::~TextRenderFlags() = default;

void TextRenderFlags::Clear() {
    rebuildAll = stringChanged = familyChanged = justifyChanged = styleChanged = typeChanged = sizeChanged =
        0;
}

// Codes 0 to 4 come from FontStyle's family, justify, style, type and resolution, 5 from a
// screen font style's point size.
TextRenderFlags::Flag TextRenderFlags::FlagForFontStyleChange(uint16_t field) {
    static constexpr Flag kFlags[] = {
        &TextRenderFlags::familyChanged, &TextRenderFlags::justifyChanged, &TextRenderFlags::styleChanged,
        &TextRenderFlags::typeChanged,   &TextRenderFlags::sizeChanged,    &TextRenderFlags::sizeChanged,
    };
    return field < sizeof(kFlags) / sizeof(kFlags[0]) ? kFlags[field] : nullptr;
}

} // namespace core
