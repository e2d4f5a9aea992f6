#include "render/caches/GlyphFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/caches/GlyphAtlas.h"

namespace core {

struct GlyphFont::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

// FreeType's own list of error texts (its library may be built without them).
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
const struct {
    int code;
    const char* text;
} kFreeTypeErrors[] =
#include FT_ERRORS_H

const char* FreeTypeErrorText(FT_Error error) {
    for (const auto& entry : kFreeTypeErrors)
        if (entry.text && entry.code == error)
            return entry.text;
    return "unknown error";
}

void ReportFontError(int step, FT_Error error) {
    std::fprintf(stderr, "FT_Error (line %d, code 0x%02x) : %s\n", step, static_cast<unsigned>(error),
                 FreeTypeErrorText(error));
}

} // namespace

namespace {

// Horizontal oversampling of the points sizing: the face at 64 x 96 dpi across, 96 dpi up, and an x scale
// of 1/64 (16.16) that brings the outlines back to 96 dpi.
constexpr FT_UInt kOversampledDpi = 96 * 64;
constexpr FT_UInt kPointsDpi = 96;

FT_Error SetPointSize(FT_Face face, double points) {
    return FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(points * 64.0), kOversampledDpi, kPointsDpi);
}

} // namespace

GlyphFont::GlyphFont(GlyphAtlas& atlas, const std::string& path, float size, Sizing sizing)
    : m_atlas(atlas), m_path(path), m_pixelSize(size), m_requestedSize(size), m_sizing(sizing) {
    if (OpenFace(true))
        MakeSolidGlyph();
}

bool GlyphFont::OpenFace(bool takeMetrics) {
    auto face = std::make_unique<Face>();
    if (FT_Error error = FT_Init_FreeType(&face->library)) {
        face->library = nullptr;
        std::fprintf(stderr, "FT_Error (0x%02x) : %s\n", static_cast<unsigned>(error), FreeTypeErrorText(error));
        return false;
    }
    if (FT_Error error = FT_New_Face(face->library, m_path.c_str(), 0, &face->face)) {
        face->face = nullptr;
        ReportFontError(179, error);
        return false;
    }
    if (FT_Error error = FT_Select_Charmap(face->face, FT_ENCODING_UNICODE)) {
        ReportFontError(187, error);
        return false;
    }
    float ascender = 0;
    float descender = 0;
    float lineHeight = 0;
    if (m_sizing == Sizing::OversampledPoints) {
        // Up to 760 points (about 1000 pixels; FreeType's limit is 65535 pixels across at 64 times the
        // resolution): a larger glyph would not fit an atlas either.
        const double points = std::clamp(static_cast<double>(m_requestedSize), 0.75, 760.0);
        const auto pixelSize = static_cast<float>(points * 96.0 / 72.0);
        if (takeMetrics)
            m_pixelSize = pixelSize;
        if (FT_Error error = SetPointSize(face->face, points)) {
            ReportFontError(198, error);
            return false;
        }
        // The metrics in hundredths of a pixel, rounded as the face's own whole-pixel metrics are.
        const FT_Face f = face->face;
        const double perUnit = f->units_per_EM ? pixelSize * 100.0 / f->units_per_EM : 0.0;
        ascender = static_cast<float>(std::ceil(f->ascender * perUnit) / 100.0);
        descender = static_cast<float>(std::floor(f->descender * perUnit) / 100.0);
        lineHeight = static_cast<float>(std::round(f->height * perUnit) / 100.0);
        FT_Matrix narrow{0x10000 / 64, 0, 0, 0x10000};
        FT_Set_Transform(face->face, &narrow, nullptr);
    } else {
        const auto pixels = static_cast<FT_UInt>(std::clamp(std::lround(m_requestedSize), 1L, 1024L));
        if (FT_Error error = FT_Set_Pixel_Sizes(face->face, 0, pixels)) {
            ReportFontError(198, error);
            return false;
        }
        const FT_Size_Metrics& metrics = face->face->size->metrics;
        ascender = static_cast<float>(metrics.ascender) / 64.0f;
        descender = static_cast<float>(metrics.descender) / 64.0f;
        lineHeight = std::max(static_cast<float>(metrics.height) / 64.0f, ascender - descender);
    }
    // The metrics are the font's from its construction: a face opened again later (after a failed
    // glyph load, or a file unreadable then) only renders glyphs.
    if (takeMetrics) {
        m_ascender = ascender;
        m_descender = descender;
        m_lineHeight = lineHeight;
    }
    m_hasKerning = FT_HAS_KERNING(face->face);
    m_face = std::move(face);
    return true;
}

void GlyphFont::MakeSolidGlyph() {
    // A solid 4 x 4 square whose coordinates cover its central texel: one texture for lines and boxes
    // drawn with the text.
    const GlyphAtlas::Region region = m_atlas.GetRegion(5, 5);
    if (region.x < 0) {
        std::fprintf(stderr, "Texture atlas is full (line %d)\n", 528);
        return;
    }
    const uint8_t solid[4] = {255, 255, 255, 255};
    m_atlas.SetRegion(region.x, region.y, 4, 4, solid, 0);
    const auto size = static_cast<float>(m_atlas.Size());
    GlyphMetrics glyph;
    glyph.s0 = static_cast<float>(region.x + 2) / size;
    glyph.t0 = static_cast<float>(region.y + 2) / size;
    glyph.s1 = static_cast<float>(region.x + 3) / size;
    glyph.t1 = static_cast<float>(region.y + 3) / size;
    m_glyphs[kSolidGlyph] = glyph;
}

GlyphFont::~GlyphFont() = default;

const GlyphMetrics* GlyphFont::Glyph(char32_t code) {
    if (const auto found = m_glyphs.find(code); found != m_glyphs.end())
        return &found->second;
    // A glyph that could not be made is tried again at every load, and says why each time: the face is
    // opened again when it is not open.
    if (!m_face && !OpenFace(false))
        return nullptr;
    return LoadGlyph(code);
}

void GlyphFont::LoadGlyphs(const std::u32string& codes) {
    if (!m_face && !OpenFace(false))
        return;
    for (char32_t code : codes)
        if (!m_glyphs.contains(code) && !LoadGlyph(code) && !m_face)
            return;
}

const GlyphMetrics* GlyphFont::LoadGlyph(char32_t code) {
    FT_Face face = m_face->face;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // The bitmap from the auto-hinter, the advance unhinted.
    if (FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT)) {
        ReportFontError(341, error);
        // The face goes with the failure; the next load opens it again.
        m_face.reset();
        return nullptr;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    GlyphMetrics glyph;
    if (m_sizing == Sizing::Pixels)
        glyph.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
    glyph.left = static_cast<float>(slot->bitmap_left);
    glyph.top = static_cast<float>(slot->bitmap_top);
    const auto width = static_cast<int32_t>(bitmap.width);
    const auto rows = static_cast<int32_t>(bitmap.rows);
    if (width > 0 && rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // One free pixel right of and below every glyph keeps linear filtering off its neighbours.
        const GlyphAtlas::Region region = m_atlas.GetRegion(width + 1, rows + 1);
        if (region.x < 0) {
            std::fprintf(stderr, "Texture atlas is full (line %d)\n", 437);
            return nullptr;
        }
        m_atlas.SetRegion(region.x, region.y, width, rows, bitmap.buffer, bitmap.pitch);
        const auto size = static_cast<float>(m_atlas.Size());
        glyph.width = static_cast<float>(width);
        glyph.height = static_cast<float>(rows);
        glyph.s0 = static_cast<float>(region.x) / size;
        glyph.t0 = static_cast<float>(region.y) / size;
        glyph.s1 = static_cast<float>(region.x + width) / size;
        glyph.t1 = static_cast<float>(region.y + rows) / size;
    }
    if (m_sizing == Sizing::OversampledPoints) {
        // The unhinted advance, brought back to 96 dpi by the face's transform.
        if (FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING)) {
            ReportFontError(341, error);
            m_face.reset();
            return nullptr;
        }
        glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    }
    return &m_glyphs.emplace(code, glyph).first->second;
}

float GlyphFont::Kerning(char32_t previous, char32_t code) {
    if (!m_face || !m_hasKerning)
        return 0;
    const uint64_t key = (static_cast<uint64_t>(previous) << 32) | code;
    auto [entry, inserted] = m_kerning.try_emplace(key, 0.0f);
    if (!inserted)
        return entry->second;
    FT_Face face = m_face->face;
    FT_Vector delta{0, 0};
    if (!FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), FT_Get_Char_Index(face, code),
                        FT_KERNING_UNFITTED, &delta))
        // 26.6 units, at 64 times the resolution across for the points sizing.
        entry->second = static_cast<float>(delta.x) / (m_sizing == Sizing::OversampledPoints ? 4096.0f : 64.0f);
    return entry->second;
}

} // namespace core
