/*
 * Reads glyph outlines from a font file through FreeType and builds a triangle mesh from laid-out
 * text. Load fetches a character once: FreeType walks the outline and calls the Outline...To
 * functions, which feed points to an OutlineFlattener, and the result is cached for both Glyph and
 * Outline. BuildOutlineTextMesh takes these outlines, triangulates each in font pixels and only
 * then moves the points to their place in the text. Load and Kerning fill their caches without
 * locking and share one FreeType face.
 */
#include "render/caches/OutlineFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "render/caches/PolygonTriangulator.h"

namespace core {

struct OutlineFont::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        // The face goes first, because FT_Done_FreeType also destroys the faces of its library and
        // would leave this handle dangling. Either handle may be null after a partly failed open.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

// Collects an outline's contours, cutting each curve into a fixed number of straight pieces.
struct OutlineFlattener {
    GlyphOutline& out;
    int32_t steps;
    // The last point added, which is where the next curve starts; FreeType passes only the control
    // points and the end.
    Vec2<float> pen;
    size_t contourStart = 0;

    // FreeType gives outline coordinates in 26.6 fixed point, 64 units to the pixel: 96 becomes
    // 1.5.
    static Vec2<float> Point(const FT_Vector* v) {
        return Vec2<float>(static_cast<float>(v->x) / 64.0f, static_cast<float>(v->y) / 64.0f);
    }
    // Ends the contour that began at contourStart. OutlineMoveTo calls it before each new contour
    // and Load once more after the last; the very first call finds no points and changes nothing.
    // A square that arrives as five points, the last equal to the first, is stored as four.
    // Contours with fewer than three points enclose no area and are removed again, so every stored
    // size is at least 3.
    void CloseContour() {
        auto size = static_cast<int32_t>(out.points.size() - contourStart);
        // The closing point repeats the first.
        if (size > 1 && out.points.back().x == out.points[contourStart].x &&
            out.points.back().y == out.points[contourStart].y) {
            out.points.pop_back();
            --size;
        }
        if (size < 3)
            out.points.resize(contourStart);
        else
            out.contourSizes.push_back(size);
        contourStart = out.points.size();
    }
    void Add(const Vec2<float>& p) {
        out.points.push_back(p);
        pen = p;
    }
};

// FreeType signals only the start of a contour, so a move also ends the one before it. The zero
// returned here and by the other callbacks tells FT_Outline_Decompose to go on.
int OutlineMoveTo(const FT_Vector* to, void* user) {
    auto* flattener = static_cast<OutlineFlattener*>(user);
    flattener->CloseContour();
    flattener->Add(OutlineFlattener::Point(to));
    return 0;
}

int OutlineLineTo(const FT_Vector* to, void* user) {
    static_cast<OutlineFlattener*>(user)->Add(OutlineFlattener::Point(to));
    return 0;
}

int OutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* f = static_cast<OutlineFlattener*>(user);
    // Copied before the loop, since each Add moves the pen.
    const Vec2<float> p0 = f->pen;
    const Vec2<float> p1 = OutlineFlattener::Point(control);
    const Vec2<float> p2 = OutlineFlattener::Point(to);
    // Starts at 1 because p0 is already in the list. At i == steps the weights are exactly 0, 0,
    // 1, so the curve ends exactly on p2 and CloseContour can compare points for equality. With
    // two steps, (0, 0), (4, 8), (8, 0) gives (4, 4) and then (8, 0).
    for (int32_t i = 1; i <= f->steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(f->steps);
        const float a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
        f->Add(Vec2<float>(a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y));
    }
    return 0;
}

int OutlineCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto* f = static_cast<OutlineFlattener*>(user);
    const Vec2<float> p0 = f->pen;
    const Vec2<float> p1 = OutlineFlattener::Point(control1);
    const Vec2<float> p2 = OutlineFlattener::Point(control2);
    const Vec2<float> p3 = OutlineFlattener::Point(to);
    // The cubic counterpart of the loop in OutlineConicTo: the start is left out and the last step
    // lands exactly on p3.
    for (int32_t i = 1; i <= f->steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(f->steps);
        const float u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        f->Add(Vec2<float>(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y));
    }
    return 0;
}

} // namespace

OutlineFont::OutlineFont(const std::string& path, int32_t curveSteps)
    : m_path(path), m_curveSteps(std::clamp(curveSteps, 1, 64)) {
    // Stays local until everything has succeeded. An early return destroys it, frees what was
    // opened and leaves m_face null, which is what IsOpen, Load and Kerning test.
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library)) {
        face->library = nullptr;
        return;
    }
    if (FT_New_Face(face->library, path.c_str(), 0, &face->face)) {
        face->face = nullptr;
        return;
    }
    // The size is given in 1/64 points, and at 72 dpi a point is a pixel, so 72 * 64 = 4608 makes
    // an em 72 pixels high. The width of 0 means the same as the height.
    if (!FT_IS_SCALABLE(face->face) || FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) ||
        FT_Set_Char_Size(face->face, 0, static_cast<FT_F26Dot6>(kPixelsPerEm * 64), 72, 72))
        return;
    const FT_Size_Metrics& metrics = face->face->size->metrics;
    m_ascender = static_cast<float>(metrics.ascender) / 64.0f;
    m_descender = static_cast<float>(metrics.descender) / 64.0f;
    m_hasKerning = FT_HAS_KERNING(face->face);
    m_face = std::move(face);
}

OutlineFont::~OutlineFont() = default;

const OutlineFont::Entry* OutlineFont::Load(char32_t code) {
    if (!m_face)
        return nullptr;
    // The entry is made before loading, so a character that fails leaves an empty optional and is
    // not tried again. Pointers into an unordered_map survive later insertions, so the returned
    // Entry stays valid as long as the font.
    auto [entry, inserted] = m_glyphs.try_emplace(code);
    if (!inserted)
        return entry->second ? &*entry->second : nullptr;
    FT_Face face = m_face->face;
    // FT_Get_Char_Index returns 0 for a character the face lacks, and glyph 0 is the missing-glyph
    // shape. Without hinting the outline keeps its designed form, which suits text drawn at any
    // scale.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return nullptr;
    Entry glyph;
    FT_Outline& outline = face->glyph->outline;
    // The linear advance is 16.16 fixed point and not rounded to whole pixels, hence 65536 rather
    // than 64.
    glyph.metrics.advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
    // A blank such as a space has no points: it keeps its advance, with a zero box and an empty
    // outline.
    if (outline.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_BBox(&outline, &box);
        glyph.metrics.left = static_cast<float>(box.xMin) / 64.0f;
        glyph.metrics.top = static_cast<float>(box.yMax) / 64.0f;
        glyph.metrics.width = static_cast<float>(box.xMax - box.xMin) / 64.0f;
        glyph.metrics.height = static_cast<float>(box.yMax - box.yMin) / 64.0f;
        FT_Outline_Funcs funcs{};
        funcs.move_to = OutlineMoveTo;
        funcs.line_to = OutlineLineTo;
        funcs.conic_to = OutlineConicTo;
        funcs.cubic_to = OutlineCubicTo;
        // TrueType outlines fill to the right of their direction, PostScript ones to the left. An
        // orientation FreeType cannot determine counts as left.
        glyph.outline.fillLeft = FT_Outline_Get_Orientation(&outline) != FT_ORIENTATION_TRUETYPE;
        OutlineFlattener flattener{glyph.outline, m_curveSteps, Vec2<float>(0, 0)};
        // If the walk fails, the partial outline is dropped but the metrics stay, so the character
        // still takes up its space in the layout.
        if (FT_Outline_Decompose(&outline, &funcs, &flattener) == 0)
            flattener.CloseContour();
        else
            glyph.outline = GlyphOutline{};
    }
    entry->second = std::move(glyph);
    return &*entry->second;
}

const GlyphMetrics* OutlineFont::Glyph(char32_t code) {
    const Entry* entry = Load(code);
    return entry ? &entry->metrics : nullptr;
}

const GlyphOutline* OutlineFont::Outline(char32_t code) {
    const Entry* entry = Load(code);
    return entry ? &entry->outline : nullptr;
}

float OutlineFont::Kerning(char32_t previous, char32_t code) {
    if (!m_face || !m_hasKerning)
        return 0;
    // The first character sits in the upper 32 bits, so the pairs AV and VA have separate entries.
    const uint64_t key = (static_cast<uint64_t>(previous) << 32) | code;
    // The entry starts at 0, so a failed lookup is remembered as no kerning.
    auto [entry, inserted] = m_kerning.try_emplace(key, 0.0f);
    if (!inserted)
        return entry->second;
    FT_Face face = m_face->face;
    FT_Vector delta{0, 0};
    if (!FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), FT_Get_Char_Index(face, code),
                        FT_KERNING_UNFITTED, &delta))
        entry->second = static_cast<float>(delta.x) / 64.0f;
    return entry->second;
}

namespace {

// Collects the triangles of one glyph's face; crossings become new vertices of the glyph.
class OutlineFaceSink : public TessellationSink {
public:
    explicit OutlineFaceSink(std::vector<Vec3<float>>& points) : m_points(points) {}
    void AddIndex(int32_t vertex) override { indices.push_back(vertex); }
    // The source vertices and weights are ignored: a crossing needs only its position, as normals
    // and texture coordinates are set later in BuildOutlineTextMesh.
    int32_t Combine(const double coords[3], const int32_t[4], const float[4]) override {
        m_points.emplace_back(static_cast<float>(coords[0]), static_cast<float>(coords[1]), 0.0f);
        return static_cast<int32_t>(m_points.size() - 1);
    }
    void ReportError(Error) override { failed = true; }

    std::vector<int32_t> indices;
    bool failed = false;

private:
    std::vector<Vec3<float>>& m_points;
};

} // namespace

OutlineTextMesh BuildOutlineTextMesh(const TextLayout& layout, OutlineFont& font, PolygonTriangulator& triangulator,
                                     float size, float depth) {
    OutlineTextMesh mesh;
    // One texture repeat per font size across the block, anchored where the block is placed and
    // compressed with it.
    const float unit = size > 0 ? size : 1.0f;
    const Vec2<float> squeeze = layout.texCompression;
    // With size 2 and a compression of 0.5 the scale is 1 / (2 * 0.5) = 1, against 0.5
    // uncompressed. A compression that is not positive counts as 1.
    const float texScaleX = 1.0f / (squeeze.x > 0 ? unit * squeeze.x : unit);
    const float texScaleY = 1.0f / (squeeze.y > 0 ? unit * squeeze.y : unit);
    // Extends the three vertex arrays together, so one index fits them all.
    auto addVertex = [&](const Vec3<float>& p, const Vec3<float>& n) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.texCoords.emplace_back((p.x - layout.texOrigin.x) * texScaleX,
                                    (p.y - layout.texOrigin.y) * texScaleY);
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    };
    for (const GlyphPlacement& place : layout.glyphs) {
        const GlyphOutline* outline = font.Outline(place.code);
        if (!outline || outline->contourSizes.empty())
            continue;
        // Pen and point are added in font pixels, then scaled and shifted: pen 10, point 5, scale
        // 0.5 and offset 1 give 8.5.
        auto toText = [&](const Vec2<float>& p) {
            return Vec3<float>((place.penX + p.x) * place.scaleX + place.offsetX,
                               (place.penY + p.y) * place.scaleY + place.offsetY, 0.0f);
        };
        // The glyph's own pixels go to the tessellator, so its rounding does not depend on the placement.
        std::vector<Vec3<float>> points;
        points.reserve(outline->points.size());
        for (const Vec2<float>& p : outline->points)
            points.emplace_back(p.x, p.y, 0.0f);
        OutlineFaceSink sink(points);
        triangulator.TriangulateRegion(std::span<const Vec3<float>>(points.data(), outline->points.size()),
                                       outline->contourSizes, sink);
        // Nothing of this glyph is in the mesh yet, so skipping it leaves no stray vertices.
        if (sink.failed)
            continue;
        // Vertex base + i is points[i]. The contour points come first, in outline order, and
        // crossings follow, so both the edges and the sink's indices need only base added.
        const auto base = static_cast<uint32_t>(mesh.positions.size());
        for (const Vec3<float>& p : points)
            addVertex(toText(Vec2<float>(p.x, p.y)), Vec3<float>(0, 0, 1));
        uint32_t contourStart = base;
        for (int32_t count : outline->contourSizes) {
            // The modulo joins the last point to the first: a contour of 4 starting at 10 gives
            // 10-11, 11-12, 12-13, 13-10.
            for (int32_t k = 0; count > 1 && k < count; ++k)
                mesh.edges.insert(mesh.edges.end(), {contourStart + static_cast<uint32_t>(k),
                                                     contourStart + static_cast<uint32_t>((k + 1) % count)});
            contourStart += static_cast<uint32_t>(std::max(count, 0));
        }
        for (size_t i = 0; i + 2 < sink.indices.size(); i += 3) {
            if (std::any_of(sink.indices.begin() + static_cast<std::ptrdiff_t>(i),
                            sink.indices.begin() + static_cast<std::ptrdiff_t>(i + 3),
                            [&](int32_t v) { return v < 0 || static_cast<size_t>(v) >= points.size(); }))
                continue;
            uint32_t a = base + static_cast<uint32_t>(sink.indices[i]);
            uint32_t b = base + static_cast<uint32_t>(sink.indices[i + 1]);
            uint32_t c = base + static_cast<uint32_t>(sink.indices[i + 2]);
            // Every front triangle turns counter-clockwise seen from +z.
            const Vec3<float>& pa = mesh.positions[a];
            // These references hold only until the next addVertex, which may move the array; the
            // back face below therefore reads the positions by index again.
            const Vec3<float>& pb = mesh.positions[b];
            const Vec3<float>& pc = mesh.positions[c];
            // Twice the signed area, negative for a clockwise triangle: (0, 0), (0, 1), (1, 0)
            // gives -1, so b and c are swapped. The back face relies on the corrected order.
            const float turn = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
            if (turn < 0)
                std::swap(b, c);
            mesh.indices.insert(mesh.indices.end(), {a, b, c});
            if (depth > 0) {
                // The back face: the same triangle at -depth, turned the other way.
                const uint32_t a2 = addVertex(Vec3<float>(mesh.positions[a].x, mesh.positions[a].y, -depth),
                                              Vec3<float>(0, 0, -1));
                const uint32_t b2 = addVertex(Vec3<float>(mesh.positions[b].x, mesh.positions[b].y, -depth),
                                              Vec3<float>(0, 0, -1));
                const uint32_t c2 = addVertex(Vec3<float>(mesh.positions[c].x, mesh.positions[c].y, -depth),
                                              Vec3<float>(0, 0, -1));
                mesh.indices.insert(mesh.indices.end(), {a2, c2, b2});
            }
        }
        if (!(depth > 0))
            continue;
        // Walls along every contour, facing away from the filled side.
        size_t first = 0;
        for (int32_t count : outline->contourSizes) {
            for (int32_t k = 0; k < count; ++k) {
                const Vec3<float> p = toText(outline->points[first + static_cast<size_t>(k)]);
                const Vec3<float> q = toText(outline->points[first + static_cast<size_t>((k + 1) % count)]);
                // Right of the edge where the fill lies left of it, else left.
                const float side = outline->fillLeft ? 1.0f : -1.0f;
                // For an edge from (0, 0) to (1, 0) with the fill on its left, above it, this
                // gives (0, -1), pointing down and out.
                const float nx = side * (q.y - p.y);
                const float ny = side * (p.x - q.x);
                const float length = std::sqrt(nx * nx + ny * ny);
                // Repeated points, or points that a zero scale brings together, have no direction
                // to divide by.
                if (!(length > 0))
                    continue;
                const Vec3<float> n(nx / length, ny / length, 0);
                // Each wall has four vertices of its own, because its normal differs from those of
                // the faces and the neighbouring walls; sharing them would mix the shading at the
                // corners.
                const uint32_t p0 = addVertex(p, n);
                const uint32_t q0 = addVertex(q, n);
                const uint32_t q1 = addVertex(Vec3<float>(q.x, q.y, -depth), n);
                const uint32_t p1 = addVertex(Vec3<float>(p.x, p.y, -depth), n);
                // Counter-clockwise seen from where the normal points.
                if (outline->fillLeft)
                    mesh.indices.insert(mesh.indices.end(), {p0, p1, q1, p0, q1, q0});
                else
                    mesh.indices.insert(mesh.indices.end(), {p0, q0, q1, p0, q1, p1});
            }
            first += static_cast<size_t>(count);
        }
    }
    return mesh;
}

} // namespace core
