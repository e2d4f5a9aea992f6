#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "render/caches/TextLayout.h"

namespace core {

class PolygonTriangulator;

// A glyph's outline as closed polylines in the font's pixels, curves cut into straight pieces.
struct GlyphOutline {
    std::vector<Vec2<float>> points;
    std::vector<int32_t> contourSizes;
    // Whether the filled side lies left of each contour's direction (else right), as the font draws it.
    bool fillLeft = true;
};

// A font file whose glyphs are read as outlines at 72 pixels per em, for text drawn as filled (or
// extruded) polygons at any scale. Each curved piece of an outline becomes `curveSteps` straight ones. A
// character the face lacks takes the face's missing-glyph outline; a file that cannot be opened gives no
// glyphs and zero metrics.
class OutlineFont : public GlyphSource {
public:
    static constexpr float kPixelsPerEm = 72.0f;

    OutlineFont(const std::string& path, int32_t curveSteps);
    ~OutlineFont() override;
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    bool IsOpen() const { return m_face != nullptr; }
    const std::string& Path() const { return m_path; }
    int32_t CurveSteps() const { return m_curveSteps; }

    float Ascender() const override { return m_ascender; }
    float Descender() const override { return m_descender; }
    // The glyph's box (left and top from the pen, width, height) and advance; no atlas corners.
    const GlyphMetrics* Glyph(char32_t code) override;
    float Kerning(char32_t previous, char32_t code) override;
    // Null for a character without a glyph; an empty outline for a blank one.
    const GlyphOutline* Outline(char32_t code);

private:
    struct Face;
    struct Entry {
        GlyphMetrics metrics;
        GlyphOutline outline;
    };
    const Entry* Load(char32_t code);

    std::string m_path;
    int32_t m_curveSteps;
    float m_ascender = 0;
    float m_descender = 0;
    std::unique_ptr<Face> m_face;
    std::unordered_map<char32_t, std::optional<Entry>> m_glyphs;
    std::unordered_map<uint64_t, float> m_kerning;
    bool m_hasKerning = false;
};

// Text as triangles in the Text's own units: the front faces (z 0, facing +z) and, with a depth above 0,
// the back faces at z = -depth and the walls between them along every outline. Texture coordinates run
// one unit per `size` (the line height) across the block.
struct OutlineTextMesh {
    std::vector<Vec3<float>> positions;
    std::vector<Vec3<float>> normals;
    std::vector<Vec2<float>> texCoords;
    std::vector<uint32_t> indices;
    // The front faces' contours as pairs of line ends: drawn over the faces where there is no
    // multisampling, a stroke thinner than a pixel still shows (filled alone, small text breaks up).
    std::vector<uint32_t> edges;
};

// Places each glyph of the layout (see TextLayout::glyphs) as its filled outline.
OutlineTextMesh BuildOutlineTextMesh(const TextLayout& layout, OutlineFont& font, PolygonTriangulator& triangulator,
                                     float size, float depth);

} // namespace core
