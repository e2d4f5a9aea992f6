#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "render/caches/TextLayout.h"

namespace core {

class GlyphAtlas;

// A font file at one pixel size whose glyphs are rendered on first use into a glyph atlas. A character
// the face lacks takes the face's missing-glyph shape; a glyph that no longer fits the atlas is left
// out and tried again at its next load (each failed load is reported on standard error). A file that
// cannot be opened gives no glyphs and zero metrics, and is reported at construction and at every glyph
// load. An open font starts with a solid glyph under the code U+FFFF.
class GlyphFont : public GlyphSource {
public:
    static constexpr char32_t kSolidGlyph = 0xFFFF;

    // How `size` is read: pixels of the em; or points at 96 pixels per inch, with horizontal positions
    // worked out at 64 times the resolution (outlines placed to a 64th of a pixel across, advances and
    // kerning unhinted).
    enum class Sizing { Pixels, OversampledPoints };

    GlyphFont(GlyphAtlas& atlas, const std::string& path, float size, Sizing sizing = Sizing::Pixels);
    ~GlyphFont() override;
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    bool IsOpen() const { return m_face != nullptr; }
    const std::string& Path() const { return m_path; }
    float PixelSize() const { return m_pixelSize; }

    float Ascender() const override { return m_ascender; }
    float Descender() const override { return m_descender; }
    float LineHeight() const override { return m_lineHeight; }
    const GlyphMetrics* Glyph(char32_t code) override;
    float Kerning(char32_t previous, char32_t code) override;
    // Opens the face once for the whole line (a file that cannot be read says so once) and makes the
    // glyphs not made yet; a glyph whose load fails closes the face and leaves the rest of the line.
    void LoadGlyphs(const std::u32string& codes) override;

private:
    struct Face;

    // Opens the face at the font's size, reporting a failure on standard error; the metrics are taken only
    // when asked.
    bool OpenFace(bool takeMetrics);
    void MakeSolidGlyph();
    // Renders a glyph with the face open; null when it cannot be made.
    const GlyphMetrics* LoadGlyph(char32_t code);

    GlyphAtlas& m_atlas;
    std::string m_path;
    float m_pixelSize;
    float m_requestedSize;
    Sizing m_sizing;
    float m_ascender = 0;
    float m_descender = 0;
    float m_lineHeight = 0;
    std::unique_ptr<Face> m_face;
    std::unordered_map<char32_t, GlyphMetrics> m_glyphs;
    // Pairs asked before, keyed by the previous code in the high half.
    std::unordered_map<uint64_t, float> m_kerning;
    bool m_hasKerning = false;
};

} // namespace core
