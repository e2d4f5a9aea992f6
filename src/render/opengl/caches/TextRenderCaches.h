#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "render/opengl/RenderBackend.h"

namespace core {

class PolygonTriangulator;
class Text;
struct TextFont;

// The fonts of one render engine's text, each opened once (with its glyph atlas and the atlas's texture)
// for every Text that draws in the same mode, size and file. Everything goes with the table; caches that
// still name one of its fonts open theirs again from the next table they meet. Main thread only.
class TextFontTable {
public:
    TextFontTable();
    ~TextFontTable();
    TextFontTable(const TextFontTable&) = delete;
    TextFontTable& operator=(const TextFontTable&) = delete;

    // The font for `mode` (0 polygon, 1 texture, 2 extruded, 3 screen), `size` (curve steps of an outline
    // font, pixels of an atlas font) and `path`, opened on first use; counts one more user.
    TextFont* Acquire(int32_t mode, float size, const std::string& path);
    // Counts one user less; the last one closes the font.
    void Release(TextFont* font);
    size_t GetCount() const { return m_fonts.size(); }
    // How many users the font of that key has; 0 for none.
    int32_t GetUsers(const std::string& key) const;
    // "mode:size:path", the size as a stream writes a float (72, 4, 12.5).
    static std::string Key(int32_t mode, float size, const std::string& path);
    // Cut the outline glyphs into triangles.
    PolygonTriangulator& Triangulator() { return *m_triangulator; }
    // Expires with the table.
    std::weak_ptr<const void> LifeToken() const { return m_life; }
    // The program that draws glyph quads without the outline fonts: the front material's emissive colour,
    // with its diffuse alpha times the glyph's coverage. Built on the backend at its first use; 0 when it
    // does not build, with the compiler's messages in `messages` that one time.
    RenderBackend::Handle AtlasProgram(RenderBackend& backend, std::string& messages);

private:
    RenderBackend::Handle m_atlasProgram = 0;
    RenderBackend* m_programBackend = nullptr;
    std::weak_ptr<const void> m_programBackendLife;
    bool m_atlasProgramTried = false;
    std::map<std::string, std::unique_ptr<TextFont>> m_fonts;
    std::unique_ptr<PolygonTriangulator> m_triangulator;
    std::shared_ptr<const void> m_life;
};

// What the drawing code binds for a laid-out text: one vertex buffer of positions (3 floats each) followed
// by atlas coordinates (2 floats each), triangle indices, and the glyph atlas as a two-component texture
// (full intensity, the glyph coverage as alpha).
struct TextBuffers {
    RenderBackend::Handle vertices = 0;
    RenderBackend::Handle indices = 0;
    // The indices are 16-bit (atlas quads of fewer than 65536 vertices), else 32-bit.
    bool shortIndices = false;
    RenderBackend::Handle atlas = 0;
    uint32_t texCoordOffset = 0;
    uint32_t indexCount = 0;
    // Laid out in screen pixels (a ScreenFontStyle): drawn at the projected origin, whatever the distance.
    bool screenPixels = false;
    // The style asks for flat text in the material's emissive colour rather than lit faces.
    bool emissive = false;
    // Filled glyph outlines (polygon or extruded text) rather than atlas quads: the vertex buffer holds
    // positions, then normals from `normalOffset`, then texture coordinates (one unit per line height) from
    // `texCoordOffset`, and there is no atlas.
    bool outline = false;
    uint32_t normalOffset = 0;
    // Outline text: the front contours as 32-bit line-end pairs into the same vertices.
    RenderBackend::Handle edges = 0;
    uint32_t edgeCount = 0;
};

// Makes the text cache on the node's first visit; opens the font again when the font style's family,
// style, type or resolution changed, and lays the text out again when the string, the font or any layout
// input (size, spacing, directions, justification, maxExtent, length) changed. A new layout gives the
// node its measured box and output fields. Null when there is nothing to draw. `textResolution` sizes
// glyphs whose style asks for the default resolution. Fonts come from the engine's `fonts`. `overlay`: the
// text is drawn over a scene of this frame (a 2D scene), where a style without a type of its own (and a
// Text without a style) draws through a texture font; a change of it opens the font again.
const TextBuffers* UpdateTextCache(Text& node, RenderBackend& backend, TextFontTable& fonts, int32_t textResolution,
                                   bool overlay);
// Gives the node an empty text cache unless it has one; its font and layout come with the first update.
void CreateTextCache(Text& node);

// How the node's text is drawn: 0 filled outlines, 1 atlas quads, 2 extruded outlines, 3 atlas quads in
// window pixels; -1 without a cache.
int32_t TextRenderMode(const Text& node);

// How many times the node's text was laid out, 0 without a cache.
uint32_t TextLayoutCount(const Text& node);

} // namespace core
