#include "render/opengl/caches/TextRenderCaches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "nodes/geometry/FontStyle.h"
#include "nodes/geometry/GeometryNodeClasses.h"
#include "nodes/geometry/Text.h"
#include "nodes/structure/ScreenFontStyle.h"
#include "nodes/structure/StructureNodeClasses.h"
#include "render/opengl/RenderBackend.h"
#include "services/fonts/InstalledFonts.h"
#include "support/NodeTestEnv.h"

namespace {

using namespace core;

// Counts what it is given and hands out fresh handles.
class CountingBackend : public RenderBackend {
public:
    void BeginFrame() override {}
    void EndFrame() override {}
    Handle CreateBuffer(const void* bytes, size_t size) override {
        const auto* floats = static_cast<const float*>(bytes);
        buffers[++next].assign(floats, floats + size / sizeof(float));
        return next;
    }
    Handle CreateTexture(const TextureImage& image) override {
        ++textures;
        lastComponents = image.components;
        lastWidth = image.width;
        return ++next;
    }
    Handle CreateProgram(const ProgramSource&, std::string&) override { return 0; }
    Handle CreateTarget(int32_t, int32_t, bool) override { return 0; }
    void Submit(const std::vector<DrawCommand>&) override {}
    bool ReadTargetRgb(Handle, int32_t&, int32_t&, std::vector<uint8_t>&) override { return false; }
    void Release(Resource, Handle handle) override { released.push_back(handle); }

    int textures = 0;
    int lastComponents = 0;
    int32_t lastWidth = 0;
    std::vector<Handle> released;
    // What each buffer was made with, read as floats.
    std::map<Handle, std::vector<float>> buffers;
    Handle next = 0;
};

struct TextCachesTest : testing::Test {
    TextCachesTest()
        : env(testsupport::NodeClasses(&AddGeometryNodeClasses),
              testsupport::NodeTestEnv::Scene::FreeStanding) {}

    void SetUp() override {
        if (FindFontFile({"SERIF"}, "PLAIN", std::string(), std::string(), GetFontFolders()).empty())
            GTEST_SKIP() << "no installed fonts";
        text = env.Make<Text>("Text");
        style = env.Make<FontStyle>("FontStyle");
        // A texture font: glyph quads from an atlas.
        style->type.GetValue() = "TEXTURE";
        style->GetJustifyField().GetValue() = {"MIDDLE", "MIDDLE"};
        text->fontStyle.SetNode(style.Get());
        text->string.GetValue() = {"HI"};
    }
    const TextBuffers* Update() { return UpdateTextCache(*text, backend, fonts, 4, false); }

    testsupport::NodeTestEnv env;
    CountingBackend backend;
    TextFontTable fonts;
    SPtr<Text> text;
    SPtr<FontStyle> style;
};

TEST_F(TextCachesTest, LaysOutAgainOnlyWhenAnInputChanges) {
    const TextBuffers* buffers = Update();
    ASSERT_NE(nullptr, buffers);
    EXPECT_EQ(12u, buffers->indexCount);
    EXPECT_EQ(2, backend.lastComponents);
    EXPECT_EQ(1u, TextLayoutCount(*text));
    // Measured: centred, about one size high.
    EXPECT_GT(text->textBounds.GetValue().x, 0.5f);
    EXPECT_NEAR(0, text->origin.GetValue().x + text->textBounds.GetValue().x / 2, 1e-4f);
    Update();
    Update();
    EXPECT_EQ(1u, TextLayoutCount(*text));
    EXPECT_EQ(1, backend.textures);

    // Each input, delivered as a route does, lays the text out once more.
    MFString lines(std::vector<std::string>{"HI", "THERE"});
    testsupport::NodeTestEnv::Set(*text, "string", lines);
    Update();
    EXPECT_EQ(2u, TextLayoutCount(*text));
    EXPECT_EQ(2u, text->lineBounds.GetValue().size());
    SF<float> spacing(2.0f);
    testsupport::NodeTestEnv::Set(*style, "spacing", spacing);
    Update();
    EXPECT_EQ(3u, TextLayoutCount(*text));
    SF<float> extent(0.5f);
    testsupport::NodeTestEnv::Set(*text, "maxExtent", extent);
    Update();
    EXPECT_EQ(4u, TextLayoutCount(*text));
    EXPECT_FLOAT_EQ(0.5f, text->textBounds.GetValue().x);
    Update();
    EXPECT_EQ(4u, TextLayoutCount(*text));
    // New glyphs went into the atlas, which was sent again; the old copies went back.
    EXPECT_EQ(2, backend.textures);
    EXPECT_FALSE(backend.released.empty());
}

// Past the character limit (a setting) the rest of a Text is not laid out, and the log says so once.
TEST_F(TextCachesTest, TextPastTheCharacterLimitIsCutWithAMessage) {
    env.registry.SetSetting("config/rendering/maxTextCharacters", 5);
    text->string.GetValue() = {"HI", "THERE", std::string(100000, 'X')};
    const TextBuffers* buffers = Update();
    ASSERT_NE(nullptr, buffers);
    EXPECT_EQ(5u * 6, buffers->indexCount); // H I T H E
    EXPECT_EQ(2u, text->lineBounds.GetValue().size());
    Update();
    const std::string log = env.registry.TakeLogText();
    const std::string message =
        "Text has more than 5 characters, the rest is not drawn (config/rendering/maxTextCharacters)";
    ASSERT_NE(log.find(message), std::string::npos) << log;
    EXPECT_EQ(log.find(message, log.find(message) + 1), std::string::npos) << log;
}

TEST_F(TextCachesTest, AFontChangeOpensTheFontAgainAndAnEmptyStringDrawsNothing) {
    ASSERT_NE(nullptr, Update());
    SF<int> resolution(20);
    testsupport::NodeTestEnv::Set(*style, "resolution", resolution);
    ASSERT_NE(nullptr, Update());
    EXPECT_EQ(2u, TextLayoutCount(*text));
    EXPECT_EQ(2, backend.textures);

    MFString none(std::vector<std::string>{});
    testsupport::NodeTestEnv::Set(*text, "string", none);
    EXPECT_EQ(nullptr, Update());
    MFString blank(std::vector<std::string>{" "});
    testsupport::NodeTestEnv::Set(*text, "string", blank);
    EXPECT_EQ(nullptr, Update());
    EXPECT_EQ(1u, text->lineBounds.GetValue().size());
}

TEST_F(TextCachesTest, TextsOfOneStyleShareOneFontAndAtlasUntilTheLastGoes) {
    SPtr<Text> other = env.Make<Text>("Text");
    other->fontStyle.SetNode(style.Get());
    other->string.GetValue() = {"IH"};
    const TextBuffers* first = Update();
    const TextBuffers* second = UpdateTextCache(*other, backend, fonts, 4, false);
    ASSERT_TRUE(first && second);
    const std::string key = TextFontTable::Key(
        1, 72.0f, FindFontFile({"SERIF"}, "PLAIN", std::string(), std::string(), GetFontFolders()));
    EXPECT_EQ(1u, fonts.GetCount());
    EXPECT_EQ(2, fonts.GetUsers(key));
    // The second text found its glyphs in the atlas the first one sent.
    EXPECT_EQ(1, backend.textures);
    EXPECT_EQ(first->atlas, second->atlas);

    other->SetRenderCache(nullptr);
    EXPECT_EQ(1, fonts.GetUsers(key));
    const RenderBackend::Handle atlas = first->atlas;
    EXPECT_EQ(backend.released.end(), std::find(backend.released.begin(), backend.released.end(), atlas));
    text->SetRenderCache(nullptr);
    EXPECT_EQ(0u, fonts.GetCount());
    EXPECT_NE(backend.released.end(), std::find(backend.released.begin(), backend.released.end(), atlas));
}

TEST_F(TextCachesTest, ATextOutlivingItsFontTableOpensItsFontInTheNextOne) {
    auto engineFonts = std::make_unique<TextFontTable>();
    ASSERT_NE(nullptr, UpdateTextCache(*text, backend, *engineFonts, 4, false));
    EXPECT_EQ(1u, engineFonts->GetCount());
    engineFonts.reset();
    ASSERT_NE(nullptr, Update());
    EXPECT_EQ(1u, fonts.GetCount());
}

// Without the outline fonts each text has a glyph atlas of its own, 512 pixels square whatever its size:
// glyphs that do not fit are left out, each reported.
TEST_F(TextCachesTest, WithoutTheOutlineFontsEachTextHasItsOwnAtlasAndWhatDoesNotFitIsLeftOut) {
    style->GetUseFTGLField().GetValue() = false;
    SPtr<Text> other = env.Make<Text>("Text");
    other->fontStyle.SetNode(style.Get());
    other->string.GetValue() = {"HI"};
    const TextBuffers* first = Update();
    const TextBuffers* second = UpdateTextCache(*other, backend, fonts, 4, false);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->atlas, second->atlas);
    EXPECT_EQ(512, backend.lastWidth);
    EXPECT_EQ(12u, first->indexCount);

    // 300 points are 400 pixels: two wide capitals fit neither beside nor above each other.
    SPtr<FontStyle> large = env.Make<FontStyle>("FontStyle");
    large->GetUseFTGLField().GetValue() = false;
    large->resolution.GetValue() = 300;
    SPtr<Text> big = env.Make<Text>("Text");
    big->fontStyle.SetNode(large.Get());
    big->string.GetValue() = {"HW"};
    testing::internal::CaptureStderr();
    const TextBuffers* crowded = UpdateTextCache(*big, backend, fonts, 4, false);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_NE(nullptr, crowded);
    EXPECT_EQ(512, backend.lastWidth);
    EXPECT_EQ(6u, crowded->indexCount);
    EXPECT_NE(errors.find("Texture atlas is full (line 437)"), std::string::npos) << errors;
}

// Without the outline fonts the text is laid out once for its string and font: a change of the style's
// size, spacing or the Text's maxExtent alone waits for the next new string or font. Its quads take
// 16-bit indices below 65536 vertices, 32-bit ones from there.
TEST_F(TextCachesTest, WithoutTheOutlineFontsOnlyANewStringOrFontLaysTheTextOutAgain) {
    style->GetUseFTGLField().GetValue() = false;
    const TextBuffers* buffers = Update();
    ASSERT_NE(nullptr, buffers);
    EXPECT_TRUE(buffers->shortIndices);
    EXPECT_EQ(1u, TextLayoutCount(*text));
    const float width = text->textBounds.GetValue().x;
    SF<float> size(3.0f);
    testsupport::NodeTestEnv::Set(*style, "size", size);
    SF<float> spacing(2.0f);
    testsupport::NodeTestEnv::Set(*style, "spacing", spacing);
    SF<float> extent(0.5f);
    testsupport::NodeTestEnv::Set(*text, "maxExtent", extent);
    Update();
    EXPECT_EQ(1u, TextLayoutCount(*text));
    EXPECT_FLOAT_EQ(width, text->textBounds.GetValue().x);
    MFString lines(std::vector<std::string>{"HI"});
    testsupport::NodeTestEnv::Set(*text, "string", lines);
    Update();
    EXPECT_EQ(2u, TextLayoutCount(*text));
    EXPECT_FLOAT_EQ(0.5f, text->textBounds.GetValue().x);

    // 16384 glyph quads are 65536 vertices.
    MFString many(std::vector<std::string>{std::string(16383, 'I'), std::string(16384, 'I')});
    for (size_t i = 0; i < 2; ++i) {
        MFString one(std::vector<std::string>{many.GetValue()[i]});
        testsupport::NodeTestEnv::Set(*text, "string", one);
        buffers = Update();
        ASSERT_NE(nullptr, buffers);
        EXPECT_EQ(static_cast<uint32_t>(6 * many.GetValue()[i].size()), buffers->indexCount);
        EXPECT_EQ(i == 0, buffers->shortIndices) << many.GetValue()[i].size();
    }
}

TEST(TextFontTableKey, ModeSizeAsAStreamWritesItAndPath) {
    EXPECT_EQ("1:72:/fonts/a.ttf", TextFontTable::Key(1, 72.0f, "/fonts/a.ttf"));
    EXPECT_EQ("0:4:/b.otf", TextFontTable::Key(0, 4.0f, "/b.otf"));
    EXPECT_EQ("3:12.5:x", TextFontTable::Key(3, 12.5f, "x"));
}

TEST_F(TextCachesTest, StylesThatAskForOutlinesGetFilledOrExtrudedGlyphs) {
    // Over a scene already drawn (a 2D scene) a style without a type, and a Text without a style, take a
    // texture font; a type of the style's own holds there too.
    struct Case {
        const char* type; // null: no style
        bool useFTGL;
        bool overlay;
        int32_t mode;
    } cases[] = {
        {"", true, false, 0},        {"TEXTURE", true, false, 1}, {"POLYGON", true, false, 0},
        {"EXTRUDED", true, false, 2}, {"POLYGON", false, false, 1}, {nullptr, true, false, 0},
        {"", true, true, 1},         {nullptr, true, true, 1},    {"POLYGON", true, true, 0},
        {"EXTRUDED", true, true, 2},
    };
    uint32_t polygonIndices = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type ? c.type : "no style") + (c.overlay ? ", overlay" : ""));
        SPtr<Text> node = env.Make<Text>("Text");
        SPtr<FontStyle> own = env.Make<FontStyle>("FontStyle");
        if (c.type) {
            own->type.GetValue() = c.type;
            own->GetUseFTGLField().GetValue() = c.useFTGL;
            node->fontStyle.SetNode(own.Get());
        }
        node->string.GetValue() = {"HI"};
        const int texturesBefore = backend.textures;
        // A table of its own, so that the case opens its font and atlas afresh.
        TextFontTable caseFonts;
        const TextBuffers* buffers = UpdateTextCache(*node, backend, caseFonts, 4, c.overlay);
        ASSERT_NE(nullptr, buffers);
        EXPECT_EQ(c.mode, TextRenderMode(*node));
        const bool outline = c.mode == 0 || c.mode == 2;
        EXPECT_EQ(outline, buffers->outline);
        // Outlines need no atlas; their vertices carry normals.
        EXPECT_EQ(outline ? 0 : 1, backend.textures - texturesBefore);
        EXPECT_EQ(outline, buffers->normalOffset > 0);
        if (c.mode == 0)
            polygonIndices = buffers->indexCount;
        // The back faces and the walls come on top of the front faces.
        if (c.mode == 2) {
            EXPECT_GT(buffers->indexCount, 2 * polygonIndices);
        }
        // The layout measures outline text as it does atlas text: centred, about one size high.
        EXPECT_GT(node->textBounds.GetValue().x, 0.5f);
        EXPECT_GT(node->textBounds.GetValue().y, 0.5f);
        EXPECT_LT(node->textBounds.GetValue().y, 1.0f);
        // Drawn the other way round, the text opens its font again and is laid out anew.
        UpdateTextCache(*node, backend, caseFonts, 4, c.overlay);
        EXPECT_EQ(1u, TextLayoutCount(*node));
        UpdateTextCache(*node, backend, caseFonts, 4, !c.overlay);
        EXPECT_EQ(2u, TextLayoutCount(*node));
    }
}

TEST_F(TextCachesTest, OutlineTextIsBoundedByItsGlyphBoxes) {
    // Size 1, justify BEGIN FIRST: a single line reaches from its baseline to the top of its glyphs, so
    // letters without ascenders make a lower block than capitals; a descender of a single line does not
    // count, one of the last of two lines does.
    style->type.GetValue() = "POLYGON";
    style->GetJustifyField().GetValue() = {"BEGIN", "FIRST"};
    auto bounds = [&](std::vector<std::string> lines) {
        text->string.GetValue() = std::move(lines);
        TextFontTable own;
        EXPECT_NE(nullptr, UpdateTextCache(*text, backend, own, 4, false));
        return text->textBounds.GetValue();
    };
    const Vec2<float> ace = bounds({"ace"});
    const Vec2<float> capitals = bounds({"ACE"});
    const Vec2<float> descending = bounds({"acg"});
    const float lineAdvance = text->lineBounds.GetValue().at(0).y;
    EXPECT_LT(ace.y, 0.85f * capitals.y);
    EXPECT_GT(ace.y, 0.3f);
    EXPECT_NEAR(ace.y, descending.y, 0.02f);
    EXPECT_NEAR(0, text->origin.GetValue().y, 1e-5f);
    // Two lines: one advance from the first baseline to the second, plus the first line's top and the
    // second line's descent.
    const Vec2<float> two = bounds({"ace", "acg"});
    EXPECT_GT(two.y, lineAdvance + ace.y + 0.1f);
    EXPECT_LT(two.y, lineAdvance + ace.y + 0.4f);
    const Vec2<float> flat = bounds({"ace", "ace"});
    EXPECT_NEAR(lineAdvance + ace.y, flat.y, 0.02f);
}

void AddGeometryAndStructureNodeClasses(::core::NodeFactoryList& list) {
    AddGeometryNodeClasses(list);
    AddStructureNodeClasses(list);
}

// Screen text is measured in pixels: a maxExtent narrower than the line bounds its textBounds but
// leaves the glyphs their size.
TEST(ScreenTextCache, MaxExtentBoundsTheSizeButKeepsThePixels) {
    if (FindFontFile({"SERIF"}, "PLAIN", std::string(), std::string(), GetFontFolders()).empty())
        GTEST_SKIP() << "no installed fonts";
    testsupport::NodeTestEnv env(testsupport::NodeClasses(&AddGeometryAndStructureNodeClasses),
                                 testsupport::NodeTestEnv::Scene::FreeStanding);
    SPtr<Text> text = env.Make<Text>("Text");
    SPtr<ScreenFontStyle> style = env.Make<ScreenFontStyle>("ScreenFontStyle");
    ASSERT_TRUE(text && style);
    text->fontStyle.SetNode(style.Get());
    text->string.GetValue() = {"WIDE TEXT"};
    CountingBackend backend;
    TextFontTable fonts;
    // The right edge of the glyph quads, in pixels.
    auto right = [&] {
        const TextBuffers* buffers = UpdateTextCache(*text, backend, fonts, 4, false);
        EXPECT_NE(nullptr, buffers);
        if (!buffers)
            return 0.0f;
        const std::vector<float>& floats = backend.buffers[buffers->vertices];
        const size_t vertices = buffers->texCoordOffset / (3 * sizeof(float));
        float edge = -1e9f;
        for (size_t v = 0; v < vertices && 3 * v < floats.size(); ++v)
            edge = std::max(edge, floats[3 * v]);
        return edge;
    };
    const float natural = right();
    const float width = text->textBounds.GetValue().x;
    ASSERT_GT(width, 20.0f);
    SF<float> extent(width / 2);
    testsupport::NodeTestEnv::Set(*text, "maxExtent", extent);
    EXPECT_FLOAT_EQ(natural, right());
    EXPECT_FLOAT_EQ(width / 2, text->textBounds.GetValue().x);
}

} // namespace
