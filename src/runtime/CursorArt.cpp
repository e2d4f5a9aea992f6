#include "runtime/CursorArt.h"

#include <array>
#include <cmath>
#include <string_view>

namespace core {

namespace {

constexpr uint32_t kArtWhite = 0xFFFFFFFFu;
constexpr uint32_t kArtBlack = 0xFF000000u;
constexpr int kArtSize = CursorImage::kSize;

// The hand, '#' filled; the rim is added around it.
constexpr std::array<std::string_view, 22> kHandShape = {
    "     ##         ",
    "    ####        ",
    "    ####        ",
    "    ####        ",
    "    ####        ",
    "    ######      ",
    "    ########### ",
    "    ############",
    " ## ############",
    "################",
    "################",
    " ###############",
    "  ##############",
    "  ##############",
    "   #############",
    "   ############ ",
    "    ########### ",
    "    ##########  ",
    "     #########  ",
    "     #########  ",
    "     #########  ",
    "     #########  ",
};

// Three-by-five letters for the sensor marks.
struct ArtGlyph {
    char letter;
    std::array<std::string_view, 5> rows;
};
constexpr std::array<ArtGlyph, 6> kArtGlyphs = {{
    {'s', {"###", "#  ", "###", "  #", "###"}},
    {'c', {"###", "#  ", "#  ", "#  ", "###"}},
    {'p', {"###", "# #", "###", "#  ", "#  "}},
    {'u', {"# #", "# #", "# #", "# #", "###"}},
    {'r', {"###", "# #", "## ", "# #", "# #"}},
    {'l', {"#  ", "#  ", "#  ", "#  ", "###"}},
}};

// Pixels are first marked as filled; the rim is every clear pixel next to a filled one.
struct ArtCanvas {
    std::array<bool, kArtSize * kArtSize> filled{};

    void Set(int x, int y) {
        if (x >= 0 && y >= 0 && x < kArtSize && y < kArtSize)
            filled[static_cast<size_t>(y * kArtSize + x)] = true;
    }
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < kArtSize && y < kArtSize && filled[static_cast<size_t>(y * kArtSize + x)];
    }
    void Text(std::string_view text, int x, int y) {
        for (const char letter : text) {
            for (const ArtGlyph& glyph : kArtGlyphs)
                if (glyph.letter == letter)
                    for (int row = 0; row < 5; ++row)
                        for (int col = 0; col < 3; ++col)
                            if (glyph.rows[static_cast<size_t>(row)][static_cast<size_t>(col)] == '#')
                                Set(x + col, y + row);
            x += 4;
        }
    }
    void Paint(CursorImage& image) const {
        image.pixels.assign(static_cast<size_t>(kArtSize * kArtSize), 0u);
        for (int y = 0; y < kArtSize; ++y)
            for (int x = 0; x < kArtSize; ++x) {
                uint32_t& pixel = image.pixels[static_cast<size_t>(y * kArtSize + x)];
                if (At(x, y)) {
                    pixel = kArtWhite;
                    continue;
                }
                for (int dy = -1; dy <= 1 && pixel == 0u; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (At(x + dx, y + dy)) {
                            pixel = kArtBlack;
                            break;
                        }
            }
    }
};

void DrawArtCross(ArtCanvas& canvas, CursorImage& image) {
    for (int i = 4; i < 27; ++i) {
        if (i >= 14 && i <= 16)
            continue;
        canvas.Set(i, 15);
        canvas.Set(15, i);
    }
    canvas.Set(15, 15);
    image.hotX = 15;
    image.hotY = 15;
}

void DrawArtHand(ArtCanvas& canvas, CursorImage& image, std::string_view mark) {
    for (size_t row = 0; row < kHandShape.size(); ++row)
        for (size_t col = 0; col < kHandShape[row].size(); ++col)
            if (kHandShape[row][col] == '#')
                canvas.Set(static_cast<int>(col) + 2, static_cast<int>(row) + 1);
    canvas.Text(mark, mark.size() > 1 ? 19 : 24, 25);
    // The tip of the pointing finger.
    image.hotX = 7;
    image.hotY = 1;
}

// An arrow head pointing at `degrees` (0 right, 90 up), with a dot behind it on the hot spot.
void DrawArtArrow(ArtCanvas& canvas, CursorImage& image, float degrees) {
    constexpr float kCenter = 15.5f;
    const float radians = degrees * 3.14159265f / 180.0f;
    const float dirX = std::cos(radians);
    const float dirY = -std::sin(radians);
    for (int y = 0; y < kArtSize; ++y)
        for (int x = 0; x < kArtSize; ++x) {
            const float px = static_cast<float>(x) + 0.5f - kCenter;
            const float py = static_cast<float>(y) + 0.5f - kCenter;
            const float along = px * dirX + py * dirY;
            const float across = std::fabs(-px * dirY + py * dirX);
            // The head: from 5 to 14 pixels out, narrowing to its tip.
            if (along >= 5.0f && along <= 14.0f && across <= (14.0f - along) * 0.75f)
                canvas.Set(x, y);
            if (px * px + py * py <= 2.3f)
                canvas.Set(x, y);
        }
    image.hotX = 15;
    image.hotY = 15;
}

} // namespace

const std::vector<int32_t>& CursorArtIds() {
    static const std::vector<int32_t> kIds = {603, 604, 605, 606, 607, 608, 609, 610,
                                              615, 616, 617, 618, 619, 620};
    return kIds;
}

bool DrawCursorArt(int32_t id, CursorImage& image) {
    ArtCanvas canvas;
    switch (id) {
    case 615:
        DrawArtCross(canvas, image);
        break;
    case 619:
        DrawArtHand(canvas, image, "");
        break;
    case 616:
        DrawArtHand(canvas, image, "s");
        break;
    case 617:
        DrawArtHand(canvas, image, "c");
        break;
    case 618:
        DrawArtHand(canvas, image, "p");
        break;
    case 620:
        DrawArtHand(canvas, image, "url");
        break;
    default: {
        // 605 right, then counter-clockwise up to 604 and 603, and on from 610 down to 606.
        constexpr std::array<std::pair<int32_t, float>, 8> kArrows = {
            {{605, 0.0f}, {604, 45.0f}, {603, 90.0f}, {610, 135.0f},
             {609, 180.0f}, {608, 225.0f}, {607, 270.0f}, {606, 315.0f}}};
        bool found = false;
        for (const auto& [arrow, degrees] : kArrows)
            if (arrow == id) {
                DrawArtArrow(canvas, image, degrees);
                found = true;
            }
        if (!found)
            return false;
    }
    }
    canvas.Paint(image);
    return true;
}

} // namespace core
