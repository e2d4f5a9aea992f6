#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

namespace core {

// A glyph as the layout places it, in the font's pixels: the bitmap's offset from the pen (left, and top
// above the baseline), its size, its corners in the atlas and the pen's advance after it.
struct GlyphMetrics {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    float advance = 0;
    float s0 = 0;
    float t0 = 0;
    float s1 = 0;
    float t1 = 0;
};

// Where the layout gets its glyphs from. A character without a glyph is left out (its advance too).
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // Above the baseline (positive) and below it (negative), in pixels.
    virtual float Ascender() const = 0;
    virtual float Descender() const = 0;
    // From one baseline to the next, the font's line gap included.
    virtual float LineHeight() const { return Ascender() - Descender(); }
    virtual const GlyphMetrics* Glyph(char32_t code) = 0;
    // The pen's move between two characters of a line, in pixels.
    virtual float Kerning(char32_t previous, char32_t code) = 0;
    // Makes the glyphs of a line ahead of placing it, as the glyph atlas way does; a source that makes
    // each glyph when it is asked for needs nothing here.
    virtual void LoadGlyphs(const std::u32string& /*codes*/) {}
};

// Justification codes along and across the writing direction.
enum class TextJustify : uint8_t { Begin = 0, End = 1, First = 2, Middle = 3 };

struct TextLayoutInput {
    // One line per entry of the string field, as UTF-8.
    std::vector<std::string> lines;
    float size = 1;
    float spacing = 1;
    bool horizontal = true;
    bool leftToRight = true;
    bool topToBottom = true;
    TextJustify major = TextJustify::Begin;
    TextJustify minor = TextJustify::First;
    // 0 for no limit.
    float maxExtent = 0;
    // Whether maxExtent squeezes the glyphs to fit; otherwise (screen text, in pixels) it bounds only the
    // block's size.
    bool squeezeToMaxExtent = true;
    // Per line; entries of 0 or less leave their line as it is.
    std::vector<float> length;
    // Lines follow the font's line height, its gap included, rather than ascender minus descender, and
    // the block is bounded by the ascender and descender rather than by the glyph boxes.
    bool withLineGap = false;
    // The glyph atlas way: each glyph's quad lies on whole pixels of the font along its line, kerning moves
    // the pen by whole pixels, and a horizontal text of size 0 or less takes one unit per pixel. A
    // horizontal line has its glyphs made before it is placed and is kerned in the order it is drawn,
    // right to left too; a font without metrics still has its glyphs asked for.
    bool onPixelGrid = false;
};

// Where the layout put one glyph: a point (x, y) of the glyph in the font's pixels, relative to its pen
// position, lands at ((penX + x) * scaleX + offsetX, (penY + y) * scaleY + offsetY) in the Text's units.
struct GlyphPlacement {
    char32_t code = 0;
    float penX = 0;
    float penY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float offsetX = 0;
    float offsetY = 0;
};

// The glyph quads of a laid-out text in the Text's own units (z 0, facing +z), two triangles per glyph,
// with the block's centre and size and each line's bounds.
struct TextLayout {
    std::vector<Vec3<float>> positions;
    std::vector<Vec2<float>> texCoords;
    std::vector<uint32_t> indices;
    // One entry per glyph that has a visible box, in drawing order.
    std::vector<GlyphPlacement> glyphs;
    Vec3<float> center;
    Vec3<float> size;
    std::vector<Vec2<float>> lineBounds;
    // Where a texture on the text is anchored: the block's placement point (the first line's baseline
    // before the justification moved it across the lines), and the maxExtent compression it shares with
    // the glyphs. A texture repeats once per font size along each axis of the uncompressed block.
    Vec2<float> texOrigin;
    Vec2<float> texCompression{1, 1};
};

// Lays the lines out with the font: the font's ascender minus descender becomes `size`, lines follow
// `spacing` of those (or of the font's line height with its gap) apart, and the block reaches from the top
// of the first line's glyph boxes to the bottom of the last line's (one line: from its top to its
// baseline; with the line gap, the atlas's way, from the first ascender to the last descender);
// justification places the block around the origin, maxExtent
// compresses the longest line to fit and `length` stretches (by spacing between characters) or
// compresses single lines. Counts of characters are UTF-16 units; characters outside the BMP are drawn.
TextLayout LayOutText(const TextLayoutInput& input, GlyphSource& font);

// A justify keyword without surrounding blanks, in capitals as written ("BEGIN", "END", "FIRST", "MIDDLE");
// any other text gives the fallback.
TextJustify ParseJustify(const std::string& keyword, TextJustify fallback);

// The UTF-16 units of a UTF-8 line, and its characters as code points.
size_t CountUtf16Units(const std::u32string& codes);
std::u32string DecodeUtf8(const std::string& text);

// Copies the lines (UTF-8) into `out` up to `maxCharacters` characters in all: the line that reaches the
// limit ends there and the lines after it go. True when something was cut.
bool CopyTextCapped(const std::vector<std::string>& lines, size_t maxCharacters, std::vector<std::string>& out);

} // namespace core
