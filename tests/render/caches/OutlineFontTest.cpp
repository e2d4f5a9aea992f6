#include "render/caches/OutlineFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "render/opengl/gl/GLUPolygonTriangulator.h"
#include "services/fonts/InstalledFonts.h"

namespace {

using core::OutlineFont;
using core::Vec2;
using core::Vec3;

std::string OutlineSansFont() {
    return core::FindFontFile({"SANS"}, "PLAIN", std::string(), std::string(), core::GetFontFolders());
}

class OutlineFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = OutlineSansFont();
        if (path.empty())
            GTEST_SKIP() << "no installed sans font";
    }

    // "text" laid out at size 1 and made into a mesh `depth` deep.
    core::OutlineTextMesh Mesh(OutlineFont& font, const std::string& text, float depth) {
        core::TextLayoutInput input;
        input.lines = {text};
        const core::TextLayout layout = core::LayOutText(input, font);
        return core::BuildOutlineTextMesh(layout, font, triangulator, 1.0f, depth);
    }

    // Whether a front triangle (normal +z) covers the point.
    static bool FrontCovers(const core::OutlineTextMesh& mesh, float x, float y) {
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vec3<float>& a = mesh.positions[mesh.indices[i]];
            const Vec3<float>& b = mesh.positions[mesh.indices[i + 1]];
            const Vec3<float>& c = mesh.positions[mesh.indices[i + 2]];
            if (mesh.normals[mesh.indices[i]].z < 0.5f)
                continue;
            auto side = [&](const Vec3<float>& p, const Vec3<float>& q) {
                return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
            };
            if (side(a, b) >= 0 && side(b, c) >= 0 && side(c, a) >= 0)
                return true;
        }
        return false;
    }

    std::string path;
    core::GLUPolygonTriangulator triangulator;
};

TEST_F(OutlineFontTest, GlyphsAreClosedContoursInsideTheirBoxWithCurvesCutAsAsked) {
    OutlineFont coarse(path, 1);
    OutlineFont fine(path, 8);
    ASSERT_TRUE(coarse.IsOpen());
    // 72 pixels per em: the line height is about that.
    EXPECT_GT(coarse.Ascender() - coarse.Descender(), 60);
    EXPECT_LT(coarse.Descender(), 0);

    // An O is an outer and an inner contour; its curves get more points with more steps.
    const core::GlyphOutline* o = coarse.Outline(U'O');
    const core::GlyphMetrics* box = coarse.Glyph(U'O');
    ASSERT_NE(nullptr, o);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(2u, o->contourSizes.size());
    EXPECT_LT(o->points.size() * 3, fine.Outline(U'O')->points.size());
    for (const Vec2<float>& p : o->points) {
        EXPECT_GE(p.x, box->left - 0.01f);
        EXPECT_LE(p.x, box->left + box->width + 0.01f);
        EXPECT_LE(p.y, box->top + 0.01f);
        EXPECT_GE(p.y, box->top - box->height - 0.01f);
    }
    // A space advances without an outline; an unreadable file has no glyphs.
    ASSERT_NE(nullptr, coarse.Outline(U' '));
    EXPECT_TRUE(coarse.Outline(U' ')->contourSizes.empty());
    EXPECT_GT(coarse.Glyph(U' ')->advance, 0);
    OutlineFont missing("/nonexistent/font.ttf", 4);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(nullptr, missing.Outline(U'O'));
}

TEST_F(OutlineFontTest, FilledOutlinesCoverTheStrokesAndLeaveTheHoles) {
    OutlineFont font(path, 6);
    const core::OutlineTextMesh mesh = Mesh(font, "O", 0);
    ASSERT_FALSE(mesh.indices.empty());
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const Vec3<float>& p : mesh.positions) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
        EXPECT_EQ(0.0f, p.z);
    }
    // About three quarters of the line height tall, standing on the baseline.
    EXPECT_NEAR(0.0f, bottom, 0.05f);
    EXPECT_GT(top, 0.5f);
    EXPECT_LT(top, 1.0f);
    const float midX = 0.5f * (left + right);
    const float midY = 0.5f * (bottom + top);
    EXPECT_FALSE(FrontCovers(mesh, midX, midY)) << "the hole of the O";
    // The stroke just inside the left edge, halfway up.
    EXPECT_TRUE(FrontCovers(mesh, left + 0.02f, midY));
    EXPECT_FALSE(FrontCovers(mesh, left - 0.02f, midY));
    // Every front triangle turns counter-clockwise towards +z (so culling keeps it).
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3<float>& a = mesh.positions[mesh.indices[i]];
        const Vec3<float>& b = mesh.positions[mesh.indices[i + 1]];
        const Vec3<float>& c = mesh.positions[mesh.indices[i + 2]];
        EXPECT_GE((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f);
    }
    // Texture coordinates run one unit per line height.
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        EXPECT_FLOAT_EQ(mesh.positions[i].y, mesh.texCoords[i].y);
}

TEST_F(OutlineFontTest, ExtrusionAddsABackFaceAndWallsFacingOutwards) {
    OutlineFont font(path, 4);
    const core::OutlineTextMesh flat = Mesh(font, "I", 0);
    const core::OutlineTextMesh deep = Mesh(font, "I", 0.5f);
    ASSERT_FALSE(flat.indices.empty());
    EXPECT_GT(deep.indices.size(), 2 * flat.indices.size());
    float left = 1e9f, right = -1e9f;
    for (const Vec3<float>& p : flat.positions) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    const float midX = 0.5f * (left + right);
    int back = 0, walls = 0;
    for (size_t i = 0; i + 2 < deep.indices.size(); i += 3) {
        const Vec3<float>& a = deep.positions[deep.indices[i]];
        const Vec3<float>& b = deep.positions[deep.indices[i + 1]];
        const Vec3<float>& c = deep.positions[deep.indices[i + 2]];
        const Vec3<float>& n = deep.normals[deep.indices[i]];
        EXPECT_NEAR(1.0f, std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1e-4f);
        // The winding agrees with the normal.
        const Vec3<float> u(b.x - a.x, b.y - a.y, b.z - a.z);
        const Vec3<float> v(c.x - a.x, c.y - a.y, c.z - a.z);
        const Vec3<float> cross(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        EXPECT_GE(cross.x * n.x + cross.y * n.y + cross.z * n.z, 0.0f);
        if (n.z < -0.5f) {
            ++back;
            EXPECT_FLOAT_EQ(-0.5f, a.z);
        } else if (std::fabs(n.z) < 1e-4f) {
            ++walls;
            // The stem's side walls face away from its middle.
            if (std::fabs(n.x) > 0.9f) {
                EXPECT_GT(n.x * (a.x - midX), 0.0f);
            }
        }
    }
    EXPECT_EQ(static_cast<int>(flat.indices.size() / 3), back);
    EXPECT_GE(walls, 8);
}

TEST_F(OutlineFontTest, TheLayoutPlacesEveryVisibleGlyph) {
    OutlineFont font(path, 2);
    core::TextLayoutInput input;
    input.lines = {"A B", "C"};
    input.major = core::TextJustify::Middle;
    const core::TextLayout layout = core::LayOutText(input, font);
    ASSERT_EQ(3u, layout.glyphs.size());
    EXPECT_EQ(U'A', layout.glyphs[0].code);
    EXPECT_EQ(U'C', layout.glyphs[2].code);
    // Each placement lands the glyph's box where the quad of the same glyph lies.
    for (size_t g = 0; g < layout.glyphs.size(); ++g) {
        const core::GlyphPlacement& place = layout.glyphs[g];
        const core::GlyphMetrics* box = font.Glyph(place.code);
        const float x0 = (place.penX + box->left) * place.scaleX + place.offsetX;
        const float y0 = (place.penY + box->top) * place.scaleY + place.offsetY;
        EXPECT_FLOAT_EQ(x0, layout.positions[4 * g].x);
        EXPECT_FLOAT_EQ(y0, layout.positions[4 * g].y);
    }
}

// A texture on the text repeats once per font size and is anchored where the block is placed: the first
// line's baseline before the justification across the lines moves it, and squeezed with the block by
// maxExtent.
TEST_F(OutlineFontTest, TextureCoordinatesFollowTheBlocksPlacementAndCompression) {
    OutlineFont font(path, 6);
    core::TextLayoutInput natural;
    natural.lines = {"Ho"};
    const float width = core::LayOutText(natural, font).size.x;
    struct Case {
        const char* name;
        bool horizontal;
        core::TextJustify minor;
        float maxExtent;
        // s = (x - originX) * scaleX, t = (y - originY) * scaleY, origins as fractions of the block.
        float originXOfColumn;
        bool originYAtBlockTop;
        float scaleX;
        float scaleY;
    } const cases[] = {
        {"first", true, core::TextJustify::First, 0, 0, false, 1, 1},
        {"begin, half the width", true, core::TextJustify::Begin, width / 2, 0, true, 2, 1},
        {"vertical begin", false, core::TextJustify::Begin, 0, 0.5f, false, 1, 1},
    };
    for (const Case& c : cases) {
        core::TextLayoutInput input = natural;
        input.horizontal = c.horizontal;
        input.minor = c.minor;
        input.maxExtent = c.maxExtent;
        const core::TextLayout layout = core::LayOutText(input, font);
        const core::OutlineTextMesh mesh = core::BuildOutlineTextMesh(layout, font, triangulator, 1.0f, 0);
        ASSERT_FALSE(mesh.positions.empty()) << c.name;
        // A block moved down by its top (BEGIN) has its anchor that far below the origin.
        const float originY = c.originYAtBlockTop ? -layout.size.y : 0.0f;
        const float originX = c.originXOfColumn * (c.horizontal ? 0.0f : layout.lineBounds[0].x);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            EXPECT_NEAR((mesh.positions[i].x - originX) * c.scaleX, mesh.texCoords[i].x, 1e-4f) << c.name;
            EXPECT_NEAR((mesh.positions[i].y - originY) * c.scaleY, mesh.texCoords[i].y, 1e-4f) << c.name;
        }
    }
}

} // namespace
