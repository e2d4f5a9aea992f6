/*
 * Turns UTF-8 lines into positioned glyph quads and provides the text helpers around that:
 * decoding, reading a justify keyword and cutting text to a character count. LayOutText measures
 * all lines first, then hands the measures to the horizontal or the vertical layout, which sizes
 * the block, derives its shift and centre from the justification and places glyph after glyph
 * through a QuadWriter. Pens, widths and shifts stay in the font's pixels until the writer applies
 * its scale and offset, while size, maxExtent and length are in the Text's units, hence the many
 * products with h.
 */
#include "render/caches/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace core {

// Takes the payload bits of the lead byte, then six bits from each continuation byte: E2 82 AC
// gives 0x2, 0x82, 0x20AC.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string codes;
    codes.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = lead;
        if (lead >= 0xF0 && lead < 0xF8) {
            extra = 3;
            code = lead & 0x07u;
        } else if (lead >= 0xE0) {
            extra = lead < 0xF0 ? 2 : 0;
            code = lead & 0x0Fu;
        } else if (lead >= 0xC0) {
            extra = 1;
            code = lead & 0x1Fu;
        }
        if (lead >= 0x80 && extra == 0) {
            // A stray continuation byte or an invalid lead stands for itself as the replacement character.
            codes.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Counts the bytes that belong to this sequence. A broken one yields a single replacement
        // character and decoding resumes at the byte that broke it: E2 82 41 gives U+FFFD, then
        // 'A'.
        size_t used = 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++used) {
            if (i + used >= text.size() || (static_cast<unsigned char>(text[i + used]) & 0xC0u) != 0x80u) {
                ok = false;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[i + used]) & 0x3Fu);
        }
        // Four-byte forms can encode values past the last code point, such as F4 90 80 80
        // (0x110000), which are replaced too.
        codes.push_back(ok && code <= 0x10FFFF ? code : 0xFFFD);
        i += used;
    }
    return codes;
}

TextJustify ParseJustify(const std::string& keyword, TextJustify fallback) {
    const size_t first = keyword.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return fallback;
    // A non-blank character was found above, so the search from the end finds one as well and the
    // length is at least 1.
    const std::string word = keyword.substr(first, keyword.find_last_not_of(" \t\r\n") - first + 1);
    if (word == "BEGIN")
        return TextJustify::Begin;
    if (word == "END")
        return TextJustify::End;
    if (word == "FIRST")
        return TextJustify::First;
    if (word == "MIDDLE")
        return TextJustify::Middle;
    return fallback;
}

// A code above 0xFFFF takes a surrogate pair, so 'a' followed by U+1F600 counts 3 units.
size_t CountUtf16Units(const std::u32string& codes) {
    size_t units = 0;
    for (char32_t code : codes)
        units += code > 0xFFFF ? 2 : 1;
    return units;
}

namespace {

// A decoded line with its natural width in font pixels, before any maxExtent or length. The units
// also count characters that have no glyph.
struct LineMeasure {
    std::u32string codes;
    float width = 0;
    size_t units = 0;
};

// A vertical line takes one line height per character: its glyphs are not measured.
LineMeasure MeasureTextLine(const std::string& text, GlyphSource& font, bool horizontal) {
    LineMeasure line;
    line.codes = DecodeUtf8(text);
    line.units = CountUtf16Units(line.codes);
    for (size_t i = 0; horizontal && i < line.codes.size(); ++i) {
        const GlyphMetrics* glyph = font.Glyph(line.codes[i]);
        if (!glyph)
            continue;
        // Kerning is added only with a glyph's own advance, so a character without a glyph adds
        // nothing to the width.
        if (i > 0)
            line.width += font.Kerning(line.codes[i - 1], line.codes[i]);
        line.width += glyph->advance;
    }
    return line;
}

// Writes glyph quads; a pen position (x, y) in pixels lands at (x * scaleX + offsetX, y * scaleY + offsetY).
class QuadWriter {
public:
    explicit QuadWriter(TextLayout& out) : m_out(out) {}
    float scaleX = 1;
    float scaleY = 1;
    float offsetX = 0;
    float offsetY = 0;
    // Corners truncated to whole pixels (toward zero) before the scale and offset.
    bool onPixelGrid = false;

    void Add(char32_t code, const GlyphMetrics& glyph, float penX, float penY) {
        // Blanks have no box and get neither a quad nor a placement entry; the caller still moves
        // the pen past them.
        if (glyph.width <= 0 || glyph.height <= 0)
            return;
        m_out.glyphs.push_back({code, penX, penY, scaleX, scaleY, offsetX, offsetY});
        float left = penX + glyph.left;
        float top = penY + glyph.top;
        float right = left + glyph.width;
        float bottom = top - glyph.height;
        if (onPixelGrid) {
            left = std::trunc(left);
            top = std::trunc(top);
            // The right and bottom edges follow from the already truncated left and top, so a box
            // of whole pixel size keeps its size: left -1.5 and width 8 give -1 and 7.
            right = std::trunc(left + glyph.width);
            bottom = std::trunc(top - glyph.height);
        }
        const float x0 = left * scaleX + offsetX;
        const float x1 = right * scaleX + offsetX;
        const float y0 = top * scaleY + offsetY;
        const float y1 = bottom * scaleY + offsetY;
        // The index of the quad's first corner, so it has to be read before the four positions are
        // appended.
        const auto base = static_cast<uint32_t>(m_out.positions.size());
        m_out.positions.insert(m_out.positions.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        m_out.texCoords.insert(
            m_out.texCoords.end(),
            {{glyph.s0, glyph.t0}, {glyph.s0, glyph.t1}, {glyph.s1, glyph.t1}, {glyph.s1, glyph.t0}});
        m_out.indices.insert(m_out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

private:
    TextLayout& m_out;
};

// The upper and lower y of a line's glyph boxes, in the font's pixels; 0 and 0 for a line without any.
struct LineBox {
    float upper = 0;
    float lower = 0;
};

LineBox BoxOfLine(const LineMeasure& line, GlyphSource& font) {
    LineBox box;
    // The first glyph sets both bounds; starting from 0 would stretch the box of a line whose
    // glyphs all lie above the baseline down to it.
    bool any = false;
    for (char32_t code : line.codes) {
        const GlyphMetrics* glyph = font.Glyph(code);
        if (!glyph)
            continue;
        const float upper = glyph->top;
        const float lower = glyph->top - glyph->height;
        box.upper = any ? std::max(box.upper, upper) : upper;
        box.lower = any ? std::min(box.lower, lower) : lower;
        any = true;
    }
    return box;
}

// Font pixels to the Text's units; nothing has any extent without a line height.
float ScaleOf(float size, float lineHeight) {
    // With size 2 and a line height of 40 pixels, one pixel is 0.05 units.
    return lineHeight > 0 ? size / lineHeight : 0.0f;
}

// First equals Begin here; only the minor justification of horizontal text running top to bottom
// tells them apart.
bool JustifiesFromOrigin(TextJustify justify) {
    return justify == TextJustify::Begin || justify == TextJustify::First;
}

// Works in three steps: the block's size, then the shift and centre from the justification, then
// the glyphs line by line. It writes lineBounds by index, so the caller must have sized that
// vector.
void LayOutHorizontal(const TextLayoutInput& in, const std::vector<LineMeasure>& lines, float lineHeight,
                      TextLayout& out, GlyphSource& font) {
    const size_t n = lines.size();
    const float h = in.onPixelGrid && !(in.size > 0) ? 1.0f : ScaleOf(in.size, lineHeight);
    const float advance = (in.withLineGap ? font.LineHeight() : lineHeight) * in.spacing;
    // Outline text is bounded by its glyphs: the first line's box from above, the last line's from below.
    // The atlas lays its lines out by the font's ascender and descender.
    float top = font.Ascender();
    float topLast = top;
    float bottomLast = font.Descender();
    if (!in.withLineGap && n > 0) {
        const LineBox first = BoxOfLine(lines.front(), font);
        const LineBox last = BoxOfLine(lines.back(), font);
        top = first.upper;
        topLast = last.upper;
        bottomLast = last.lower;
    }
    // Block height in pixels. One line reaches from its top to its baseline; three lines with
    // advance 40, top 30 and bottomLast -10 give 80 + 10 + 30 = 120.
    const float v = n == 1 ? top : static_cast<float>(n - 1) * advance - bottomLast + top;
    float widest = 0;
    for (size_t i = 0; i < n; ++i) {
        out.lineBounds[i] = Vec2<float>(lines[i].width * h, advance * h);
        widest = std::max(widest, lines[i].width * h);
    }
    out.size = Vec3<float>(widest, v * h, 0);
    // One factor for the whole block, so shorter lines shrink along with the widest: a widest line
    // of 8 and a maxExtent of 4 halve them all.
    float k = 1;
    if (in.maxExtent > 0 && widest > in.maxExtent) {
        out.size.x = in.maxExtent;
        if (in.squeezeToMaxExtent)
            k = in.maxExtent / widest;
    }

    // The baseline of the uppermost drawn line, in pixels. First leaves it at y 0, Begin puts the
    // block's top there, End its bottom and Middle its centre.
    float shiftY = 0;
    if (in.topToBottom) {
        switch (in.minor) {
        case TextJustify::First:
            out.center.y = top * h - out.size.y / 2;
            break;
        case TextJustify::Begin:
            shiftY = -top;
            out.center.y = -out.size.y / 2;
            break;
        case TextJustify::Middle:
            shiftY = v / 2 - top;
            break;
        case TextJustify::End:
            shiftY = v - top;
            out.center.y = out.size.y / 2;
            break;
        }
    } else if (JustifiesFromOrigin(in.minor)) {
        // Running bottom to top, the last line is drawn uppermost, so its top takes the place of
        // the first line's.
        shiftY = v - topLast;
        out.center.y = out.size.y / 2;
    } else if (in.minor == TextJustify::Middle) {
        shiftY = v / 2 - topLast;
    } else {
        shiftY = -topLast;
        out.center.y = -out.size.y / 2;
    }
    const float half = out.size.x / 2;
    if (JustifiesFromOrigin(in.major))
        out.center.x = in.leftToRight ? half : -half;
    else if (in.major == TextJustify::End)
        out.center.x = in.leftToRight ? -half : half;

    out.texOrigin = Vec2<float>(0, shiftY * h);
    out.texCompression = Vec2<float>(k, 1);

    QuadWriter writer(out);
    writer.scaleY = h;
    writer.onPixelGrid = in.onPixelGrid;
    // On the pixel grid the lines are placed from y 0 and the block is moved after the rounding.
    if (in.onPixelGrid)
        writer.offsetY = shiftY * h;
    for (size_t drawn = 0; drawn < n; ++drawn) {
        const size_t i = in.topToBottom ? drawn : n - 1 - drawn;
        const LineMeasure& line = lines[i];
        float squeeze = 1;
        float extra = 0;
        // A line longer than its length entry is squeezed, a shorter one gets wider gaps. With
        // length 10, natural 7, 4 units and k * h of 0.5, each of the 3 gaps grows by 3 / 1.5 = 2
        // pixels. A single unit has no gap to widen.
        if (i < in.length.size() && in.length[i] > 0) {
            const float natural = line.width * k * h;
            if (natural > in.length[i])
                squeeze = in.length[i] / natural;
            else if (line.units >= 2)
                extra = (in.length[i] - natural) / (static_cast<float>(line.units - 1) * k * h);
        }
        // The units are unsigned, so an empty line must not subtract 1 from them.
        const float spread = line.width + extra * static_cast<float>(line.units > 0 ? line.units - 1 : 0);
        float penX = 0;
        if (in.major == TextJustify::Middle)
            penX = -spread / 2;
        else if ((in.major == TextJustify::End) == in.leftToRight)
            penX = -spread;
        writer.scaleX = h * k * squeeze;
        const float penY = (in.onPixelGrid ? 0.0f : shiftY) - static_cast<float>(drawn) * advance;
        const size_t count = line.codes.size();
        if (in.onPixelGrid)
            font.LoadGlyphs(in.leftToRight ? line.codes
                                           : std::u32string(line.codes.rbegin(), line.codes.rend()));
        for (size_t c = 0; c < count; ++c) {
            // Right to left text is read from its last character backwards, so its first character
            // ends up rightmost.
            const size_t at = in.leftToRight ? c : count - 1 - c;
            const char32_t code = line.codes[at];
            const GlyphMetrics* glyph = font.Glyph(code);
            if (!glyph)
                continue;
            // The atlas kerns a line drawn right to left in its drawn order; outline glyphs drawn so
            // are placed one by one, unkerned.
            if (c > 0 && (in.leftToRight || in.onPixelGrid)) {
                const float kerning = font.Kerning(line.codes[in.leftToRight ? at - 1 : at + 1], code);
                penX += in.onPixelGrid ? std::trunc(kerning) : kerning;
            }
            writer.Add(code, *glyph, penX, penY);
            // A surrogate pair counts as two units in the gap computation, so it has to take two
            // shares of the extra here for the line to reach its length.
            penX += glyph->advance + extra * static_cast<float>(code > 0xFFFF ? 2 : 1);
        }
    }
}

// The vertical counterpart: each line becomes a column and each UTF-16 unit a cell one line height
// tall, so block and column sizes need no glyph metrics.
void LayOutVertical(const TextLayoutInput& in, const std::vector<LineMeasure>& lines, float lineHeight,
                    TextLayout& out, GlyphSource& font) {
    const size_t n = lines.size();
    const float h = ScaleOf(in.size, lineHeight);
    const float column = lineHeight * in.spacing;
    float tallest = 0;
    for (size_t i = 0; i < n; ++i) {
        const float cells = static_cast<float>(lines[i].units) * lineHeight;
        out.lineBounds[i] = Vec2<float>(column * h, cells * h);
        tallest = std::max(tallest, cells);
    }
    out.size = Vec3<float>(static_cast<float>(n) * column * h, tallest * h, 0);
    float k = 1;
    if (in.maxExtent > 0 && in.maxExtent < tallest * h) {
        out.size.y = in.maxExtent;
        if (in.squeezeToMaxExtent)
            k = in.maxExtent / (tallest * h);
    }
    // The axis of the leftmost column when the block ends at x 0: three columns of 40 pixels have
    // their axes at -100, -60 and -20.
    const float far = -(static_cast<float>(n) - 0.5f) * column;
    float shiftX = 0;
    const float half = out.size.x / 2;
    if (JustifiesFromOrigin(in.minor)) {
        shiftX = in.leftToRight ? column / 2 : far;
        out.center.x = in.leftToRight ? half : -half;
    } else if (in.minor == TextJustify::Middle) {
        shiftX = -(static_cast<float>(n) - 1) * column / 2;
    } else {
        shiftX = in.leftToRight ? far : column / 2;
        out.center.x = in.leftToRight ? -half : half;
    }
    const float halfY = out.size.y / 2;
    if (JustifiesFromOrigin(in.major))
        out.center.y = in.topToBottom ? -halfY : halfY;
    else if (in.major == TextJustify::End)
        out.center.y = in.topToBottom ? halfY : -halfY;

    out.texOrigin = Vec2<float>(shiftX * h, 0);
    out.texCompression = Vec2<float>(1, k);

    QuadWriter writer(out);
    writer.scaleX = h;
    writer.onPixelGrid = in.onPixelGrid;
    // As in the horizontal layout, the shift across the lines goes into the offset, which keeps it
    // out of the truncation to whole pixels.
    if (in.onPixelGrid)
        writer.offsetX = shiftX * h;
    for (size_t drawn = 0; drawn < n; ++drawn) {
        const size_t i = in.leftToRight ? drawn : n - 1 - drawn;
        const LineMeasure& line = lines[i];
        const float cells = static_cast<float>(line.units) * lineHeight;
        float stretch = 1;
        if (i < in.length.size() && in.length[i] > 0 && cells > 0)
            stretch = in.length[i] / (cells * k * h);
        // The column's top edge: half above the origin for Middle, wholly above it when the text
        // must end at y 0, otherwise at y 0 and running down.
        float penY = in.major == TextJustify::Middle                    ? cells / 2
                     : (in.major == TextJustify::End) == in.topToBottom ? cells
                                                                        : 0;
        writer.scaleY = h * k * stretch;
        const float axis = (in.onPixelGrid ? 0.0f : shiftX) + static_cast<float>(drawn) * column;
        const size_t count = line.codes.size();
        for (size_t c = 0; c < count; ++c) {
            const char32_t code = line.codes[in.topToBottom ? c : count - 1 - c];
            // The pen moves before drawing, which puts the baseline at the bottom of the cell. It
            // moves for a character without a glyph too, leaving its cell empty.
            penY -= lineHeight * static_cast<float>(code > 0xFFFF ? 2 : 1);
            if (const GlyphMetrics* glyph = font.Glyph(code))
                writer.Add(code, *glyph, axis - glyph->advance / 2, penY);
        }
    }
}

} // namespace

// An early return gives a layout without glyphs, line bounds or size.
TextLayout LayOutText(const TextLayoutInput& input, GlyphSource& font) {
    TextLayout out;
    const float lineHeight = font.Ascender() - font.Descender();
    // Without metrics (a file that cannot be read) outline text has no font to lay out with; the atlas
    // asks for its glyphs all the same, and each load that fails says so.
    if (input.lines.empty() || (!(lineHeight > 0) && !input.onPixelGrid))
        return out;
    // All lines are measured before any is placed, since the block's extent and the maxExtent
    // factor depend on the longest.
    std::vector<LineMeasure> lines;
    lines.reserve(input.lines.size());
    for (const std::string& text : input.lines)
        lines.push_back(MeasureTextLine(text, font, input.horizontal));
    out.lineBounds.resize(lines.size());
    if (input.horizontal)
        LayOutHorizontal(input, lines, lineHeight, out, font);
    else
        LayOutVertical(input, lines, lineHeight, out, font);
    return out;
}

// A limit of 5 turns "abc", "", "defg" into "abc", "", "de" and returns true. `out` is cleared
// first, so it must not be the vector passed as `lines`.
bool CopyTextCapped(const std::vector<std::string>& lines, size_t maxCharacters, std::vector<std::string>& out) {
    out.clear();
    size_t left = maxCharacters;
    for (const std::string& text : lines) {
        // With the limit used up, empty lines are still copied, and the first line with text ends
        // the copy.
        if (left == 0 && !text.empty())
            return true;
        size_t at = 0;
        // A character starts at every byte that is not a continuation byte (10xxxxxx).
        for (; at < text.size(); ++at) {
            if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
                continue;
            // Stopping only at the start of a character keeps the multi-byte sequence before it
            // whole.
            if (left == 0)
                break;
            --left;
        }
        out.push_back(text.substr(0, at));
        if (at < text.size())
            return true;
    }
    return false;
}

} // namespace core
