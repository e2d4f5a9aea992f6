/*
 * Times core::LayOutText on 10,000 characters against FreeType alone going over the same
 * characters. Both benchmarks take their font file from FontPath and their text from LongText, and
 * open the font before the timed loop, so opening it is not measured. Both count characters as
 * items, which makes their rates directly comparable.
 */
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "render/caches/GlyphAtlas.h"
#include "render/caches/GlyphFont.h"
#include "render/caches/TextLayout.h"
#include "services/fonts/InstalledFonts.h"

namespace {

constexpr int kLines = 100;
constexpr int kLineLength = 100;

std::string FontPath() {
    return core::FindFontFile({"SANS"}, "PLAIN", std::string(), std::string(), core::GetFontFolders());
}

// 10,000 characters of running text in lines of 100.
std::vector<std::string> LongText() {
    const std::string words = "The quick brown fox jumps over the lazy dog, 0123456789 times! ";
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        for (int k = 0; k < kLineLength; ++k)
            line += words[static_cast<size_t>(i * 7 + k) % words.size()];
        lines.push_back(line);
    }
    return lines;
}

// The yardstick: FreeType alone measuring the same characters (char index, glyph load, advance).
void BM_FreeTypeGlyphLoop(benchmark::State& state) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, FontPath().c_str(), 0, &face)) {
        state.SkipWithError("no font");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, 72);
    const std::vector<std::string> lines = LongText();
    for (auto _ : state) {
        long width = 0;
        for (const std::string& line : lines)
            for (char c : line) {
                // The cast keeps a byte above 127 from becoming a negative char and then a huge
                // character code.
                FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<unsigned char>(c)),
                              FT_LOAD_NO_HINTING);
                width += face->glyph->linearHoriAdvance;
            }
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(state.iterations() * kLines * kLineLength);
    // The face goes first, because FT_Done_FreeType also discards the faces still open in the
    // library.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeGlyphLoop)->Unit(benchmark::kMillisecond);

// The text cache's layout of the same lines into glyph quads, with the glyphs already in the atlas.
void BM_TextLayout(benchmark::State& state) {
    core::GlyphAtlas atlas(1024);
    core::GlyphFont font(atlas, FontPath(), 72);
    if (!font.IsOpen()) {
        state.SkipWithError("no font");
        return;
    }
    core::TextLayoutInput input;
    input.lines = LongText();
    for (auto _ : state) {
        core::TextLayout layout = core::LayOutText(input, font);
        benchmark::DoNotOptimize(layout.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines * kLineLength);
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMillisecond);

} // namespace
