#include "render/opengl/caches/TextRenderCaches.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/abstract/FontStyleBase.h"
#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "nodes/geometry/FontStyle.h"
#include "nodes/geometry/Text.h"
#include "nodes/structure/ScreenFontStyle.h"
#include "render/caches/GlyphAtlas.h"
#include "render/caches/GlyphFont.h"
#include "render/caches/OutlineFont.h"
#include "render/caches/TextLayout.h"
#include "render/opengl/gl/GLUPolygonTriangulator.h"
#include "services/fonts/InstalledFonts.h"

namespace core {

// One font of the table with what its users share: the outline font, or the glyph font with its atlas and
// the atlas's texture.
struct TextFont {
    ~TextFont() { DropAtlasTexture(); }

    GlyphSource& Source() { return outline ? static_cast<GlyphSource&>(*outline) : *glyphs; }

    // The atlas as a texture, sent again when glyphs were added since. Full intensity with the coverage as
    // alpha, so the material's colour shows through.
    RenderBackend::Handle AtlasTexture(RenderBackend& target) {
        if (backend != &target || backendLife.expired()) {
            DropAtlasTexture();
            backend = &target;
            backendLife = target.LifeToken();
        }
        if (atlasTexture && atlas->Revision() == atlasRevision)
            return atlasTexture;
        DropAtlasTexture();
        const std::vector<uint8_t>& coverage = atlas->Pixels();
        std::vector<uint8_t> texels(coverage.size() * 2, 255);
        for (size_t i = 0; i < coverage.size(); ++i)
            texels[2 * i + 1] = coverage[i];
        RenderBackend::TextureImage image;
        image.width = image.height = atlas->Size();
        image.components = 2;
        image.texels = texels.data();
        // Text seen from afar shrinks its glyphs many times: without the smaller levels it breaks up.
        image.mipmaps = true;
        atlasTexture = target.CreateTexture(image);
        atlasRevision = atlas->Revision();
        return atlasTexture;
    }

    void DropAtlasTexture() {
        if (atlasTexture && backend && !backendLife.expired())
            backend->Release(RenderBackend::Resource::Texture, atlasTexture);
        atlasTexture = 0;
    }

    std::string key;
    int32_t users = 0;
    std::unique_ptr<OutlineFont> outline;
    std::unique_ptr<GlyphAtlas> atlas;
    std::unique_ptr<GlyphFont> glyphs;
    RenderBackend* backend = nullptr;
    std::weak_ptr<const void> backendLife;
    RenderBackend::Handle atlasTexture = 0;
    uint32_t atlasRevision = 0;
};

namespace {

constexpr int32_t kTextPolygon = 0;
constexpr int32_t kTextExtruded = 2;
constexpr int32_t kTextScreen = 3;

bool DrawsOutlines(int32_t mode) {
    return mode == kTextPolygon || mode == kTextExtruded;
}

} // namespace

TextFontTable::TextFontTable()
    : m_triangulator(std::make_unique<GLUPolygonTriangulator>()), m_life(std::make_shared<int>(0)) {}

TextFontTable::~TextFontTable() {
    if (m_atlasProgram && m_programBackend && !m_programBackendLife.expired())
        m_programBackend->Release(RenderBackend::Resource::Program, m_atlasProgram);
}

RenderBackend::Handle TextFontTable::AtlasProgram(RenderBackend& backend, std::string& messages) {
    if (m_programBackend != &backend || m_programBackendLife.expired()) {
        if (m_atlasProgram && m_programBackend && !m_programBackendLife.expired())
            m_programBackend->Release(RenderBackend::Resource::Program, m_atlasProgram);
        m_atlasProgram = 0;
        m_atlasProgramTried = false;
        m_programBackend = &backend;
        m_programBackendLife = backend.LifeToken();
    }
    if (!m_atlasProgramTried) {
        m_atlasProgramTried = true;
        RenderBackend::ProgramSource source;
        source.vertex = "#version 120\n"
                        "attribute vec3 vertex;\n"
                        "attribute vec2 tex_coord;\n"
                        "varying vec4 emissive;\n"
                        "void main() {\n"
                        "    gl_TexCoord[0] = vec4(tex_coord, 0.0, 1.0);\n"
                        "    emissive = vec4(gl_FrontMaterial.emission.rgb, gl_FrontMaterial.diffuse.a);\n"
                        "    gl_Position = gl_ModelViewProjectionMatrix * vec4(vertex, 1.0);\n"
                        "}\n";
        source.fragment = "#version 120\n"
                          "uniform sampler2D texture;\n"
                          "varying vec4 emissive;\n"
                          "void main() {\n"
                          "    gl_FragColor = vec4(emissive.rgb, texture2D(texture, gl_TexCoord[0].st).a * emissive.a);\n"
                          "}\n";
        m_atlasProgram = backend.CreateProgram(source, messages);
    }
    return m_atlasProgram;
}

std::string TextFontTable::Key(int32_t mode, float size, const std::string& path) {
    std::ostringstream key;
    key << mode << ':' << size << ':' << path;
    return key.str();
}

TextFont* TextFontTable::Acquire(int32_t mode, float size, const std::string& path) {
    const std::string key = Key(mode, size, path);
    std::unique_ptr<TextFont>& slot = m_fonts[key];
    if (!slot) {
        slot = std::make_unique<TextFont>();
        slot->key = key;
        if (DrawsOutlines(mode)) {
            slot->outline = std::make_unique<OutlineFont>(path, static_cast<int32_t>(size));
        } else {
            // Room for a few hundred glyphs of this size.
            int32_t side = 512;
            while (side < size * 14 && side < 2048)
                side *= 2;
            slot->atlas = std::make_unique<GlyphAtlas>(side);
            slot->glyphs = std::make_unique<GlyphFont>(*slot->atlas, path, size);
        }
    }
    ++slot->users;
    return slot.get();
}

void TextFontTable::Release(TextFont* font) {
    if (!font)
        return;
    const auto entry = m_fonts.find(font->key);
    if (entry != m_fonts.end() && entry->second.get() == font && --font->users <= 0)
        m_fonts.erase(entry);
}

int32_t TextFontTable::GetUsers(const std::string& key) const {
    const auto entry = m_fonts.find(key);
    return entry == m_fonts.end() ? 0 : entry->second->users;
}

namespace {

// Glyphs larger than this would leave too few in an atlas for a line of text.
constexpr int32_t kMaxGlyphPixels = 160;

bool SameTextLayoutInput(const TextLayoutInput& a, const TextLayoutInput& b) {
    return a.lines == b.lines && a.size == b.size && a.spacing == b.spacing && a.horizontal == b.horizontal &&
           a.leftToRight == b.leftToRight && a.topToBottom == b.topToBottom && a.major == b.major &&
           a.minor == b.minor && a.maxExtent == b.maxExtent && a.length == b.length &&
           a.withLineGap == b.withLineGap && a.onPixelGrid == b.onPixelGrid &&
           a.squeezeToMaxExtent == b.squeezeToMaxExtent;
}

class TextCacheGL : public TextRenderFlags {
public:
    ~TextCacheGL() override {
        ReleaseHandles();
        ReleaseFont();
    }

    // The atlas texture belongs to the font.
    void ReleaseHandles() {
        if (backend && !backendLife.expired())
            for (RenderBackend::Handle* handle : {&buffers.vertices, &buffers.indices, &buffers.edges})
                if (*handle)
                    backend->Release(RenderBackend::Resource::Buffer, *handle);
        buffers = TextBuffers{};
    }

    void ReleaseFont() {
        if (font && font != ownFont.get() && fonts && !fontsLife.expired())
            fonts->Release(font);
        font = nullptr;
        ownFont.reset();
    }

    bool HasFont() const { return font && (font == ownFont.get() || !fontsLife.expired()); }
    bool Outline() const { return font && font->outline; }

    RenderBackend* backend = nullptr;
    std::weak_ptr<const void> backendLife;
    TextFontTable* fonts = nullptr;
    std::weak_ptr<const void> fontsLife;
    TextFont* font = nullptr;
    // Without the outline fonts the cache has an atlas of its own, kept through font changes until the
    // Text gets another style, with the font on it.
    std::unique_ptr<TextFont> ownFont;
    int32_t renderMode = 0;
    bool lastOverlay = false;
    TextBuffers buffers;
    TextLayoutInput laidOut;
    bool haveLayout = false;
    uint32_t layouts = 0;
};

// The style node of the Text, or null.
FontStyleBase* TextStyleOf(const Text& node) {
    return dynamic_cast<FontStyleBase*>(ResolveProtoInstance(node.fontStyle.GetNode()));
}

// The local folder of the Text's scene (the scene's base URL), where a family may name a font file; empty for
// a remote scene.
std::string SceneFontFolder(const Text& node) {
    auto* root = dynamic_cast<RootNode*>(node.GetRootContext(false));
    if (!root)
        return std::string();
    std::string folder = root->GetBaseUrl();
    if (folder.rfind("file://", 0) == 0)
        folder.erase(0, 7);
    else if (folder.find("://") != std::string::npos)
        return std::string();
    return folder;
}

std::string FontPathOf(FontStyleBase* style, const Text& node) {
    const std::vector<std::string> folders = GetFontFolders();
    if (style) {
        std::string path = FindFontFile(style->GetFamilyField().GetValue(), style->GetStyleField().GetValue(),
                                        style->GetLanguageField().GetValue(), SceneFontFolder(node), folders);
        if (!path.empty())
            return path;
    }
    // A family that is not installed falls back to the serif face.
    return FindFontFile({"SERIF"}, "PLAIN", std::string(), std::string(), folders);
}

int32_t GlyphPixelsOf(FontStyleBase* style, int32_t textResolution) {
    int32_t pixels = textResolution * 18;
    if (auto* plain = dynamic_cast<FontStyle*>(style); plain && plain->resolution.GetValue() > 0)
        pixels = plain->resolution.GetValue();
    // Points at 96 pixels per inch.
    if (auto* screen = dynamic_cast<ScreenFontStyle*>(style))
        pixels = static_cast<int32_t>(screen->pointSize.GetValue() * 96.0f / 72.0f);
    return std::clamp(pixels, 4, kMaxGlyphPixels);
}

// The style's type chooses filled or extruded outlines or a texture font's atlas quads; a Text without a
// style, or a style without a type, has filled outlines, which take the appearance's texture, or over a
// scene already drawn (`overlay`) a texture font. Screen text and styles that turn the outline fonts off
// draw atlas quads. Atlas quads blend their glyphs' soft edges over what is already drawn, so they wait for
// the transparent pass whatever the style's type: drawn before the shapes behind them, the edges would
// keep the background's colour as a dark rim around every glyph.
int32_t TextRenderModeOf(FontStyleBase* style, bool overlay) {
    constexpr int32_t kTextAtlas = 1;
    if (style && style->GetNodeType() == NodeTypeScreenFontStyle)
        return kTextScreen;
    auto* plain = dynamic_cast<FontStyle*>(style);
    if (!plain)
        return DefaultFontRenderMode(overlay);
    if (!plain->GetUseFTGLField().GetValue())
        return kTextAtlas;
    return plain->GetRenderMode(overlay);
}

// Straight pieces per curve: the style's resolution, else the engine's text resolution.
int32_t CurveStepsOf(FontStyleBase* style, int32_t textResolution) {
    if (auto* plain = dynamic_cast<FontStyle*>(style); plain && plain->resolution.GetValue() != -1)
        return plain->resolution.GetValue() & 0xFFFF;
    return textResolution;
}

// A huge string costs hundreds of bytes a character in glyphs and buffers: past the
// "config/rendering/maxTextCharacters" setting the rest of a Text is not laid out.
constexpr int kDefaultMaxTextCharacters = 100000;

int MaxTextCharacters(const Text& node) {
    int limit = kDefaultMaxTextCharacters;
    if (BrowserContext* browser = node.GetBrowserContext())
        browser->GetSetting("config/rendering/maxTextCharacters", limit);
    return limit > 0 ? limit : kDefaultMaxTextCharacters;
}

TextLayoutInput TextLayoutInputOf(const Text& node, FontStyleBase* style, const GlyphSource& font, bool& cut) {
    TextLayoutInput input;
    cut = CopyTextCapped(node.string.GetValue(), static_cast<size_t>(MaxTextCharacters(node)), input.lines);
    input.maxExtent = node.maxExtent.GetValue();
    input.length = node.length.GetValue();
    if (!style)
        return input;
    if (auto* plain = dynamic_cast<FontStyle*>(style)) {
        input.size = plain->size.GetValue();
        // Without the outline fonts the text keeps its natural line lengths, and its lines follow the
        // font's line height.
        if (!plain->GetUseFTGLField().GetValue()) {
            input.length.clear();
            input.withLineGap = true;
            input.onPixelGrid = true;
        }
    }
    if (style->GetNodeType() == NodeTypeScreenFontStyle) {
        // One unit per pixel; the line lengths are not applied, and maxExtent bounds only the size.
        input.size = font.Ascender() - font.Descender();
        input.length.clear();
        input.squeezeToMaxExtent = false;
    }
    input.spacing = style->GetSpacingField().GetValue();
    input.horizontal = style->GetHorizontalField().GetValue();
    input.leftToRight = style->GetLeftToRightField().GetValue();
    input.topToBottom = style->GetTopToBottomField().GetValue();
    const std::vector<std::string>& justify = style->GetJustifyField().GetValue();
    if (!justify.empty())
        input.major = ParseJustify(justify[0], TextJustify::Begin);
    if (justify.size() > 1)
        input.minor = ParseJustify(justify[1], TextJustify::First);
    return input;
}

// The size of a font without the outline fonts: the style's resolution in points, else 18 times the
// text resolution.
float AtlasFontPoints(const FontStyle& style, int32_t textResolution) {
    const int32_t resolution = style.resolution.GetValue();
    return static_cast<float>(resolution == -1 ? textResolution * 18 : resolution);
}

// A font on the cache's own fixed-size atlas.
void OpenOwnAtlasFont(TextCacheGL& cache, TextFontTable& fonts, const Text& node, FontStyle& style,
                      int32_t textResolution) {
    constexpr int32_t kOwnAtlasSize = 512;
    if (cache.rebuildAll || !cache.ownFont || cache.font != cache.ownFont.get()) {
        cache.ReleaseFont();
        cache.ownFont = std::make_unique<TextFont>();
        cache.ownFont->atlas = std::make_unique<GlyphAtlas>(kOwnAtlasSize);
    }
    // The glyphs of the font it replaces stay in the atlas.
    cache.ownFont->glyphs.reset();
    cache.ownFont->glyphs =
        std::make_unique<GlyphFont>(*cache.ownFont->atlas, FontPathOf(&style, node),
                                    AtlasFontPoints(style, textResolution), GlyphFont::Sizing::OversampledPoints);
    cache.font = cache.ownFont.get();
    cache.fonts = &fonts;
    cache.fontsLife = fonts.LifeToken();
}

void OpenTextFont(TextCacheGL& cache, TextFontTable& fonts, const Text& node, FontStyleBase* style,
                  int32_t textResolution, bool overlay) {
    cache.renderMode = TextRenderModeOf(style, overlay);
    cache.lastOverlay = overlay;
    cache.haveLayout = false;
    if (auto* plain = dynamic_cast<FontStyle*>(style); plain && !plain->GetUseFTGLField().GetValue()) {
        OpenOwnAtlasFont(cache, fonts, node, *plain, textResolution);
        return;
    }
    const float size = DrawsOutlines(cache.renderMode)
                           ? static_cast<float>(CurveStepsOf(style, textResolution))
                           : static_cast<float>(GlyphPixelsOf(style, textResolution));
    // Taken before the old one goes, so that a font this cache alone used is not closed and opened again.
    TextFont* font = fonts.Acquire(cache.renderMode, size, FontPathOf(style, node));
    cache.ReleaseFont();
    cache.fonts = &fonts;
    cache.fontsLife = fonts.LifeToken();
    cache.font = font;
}

void AdoptTextBackend(TextCacheGL& cache, RenderBackend& backend) {
    if (cache.backend != &backend) {
        cache.ReleaseHandles();
        cache.backend = &backend;
        cache.backendLife = backend.LifeToken();
    }
}

void UploadOutlineText(TextCacheGL& cache, RenderBackend& backend, const TextLayout& layout, float size) {
    AdoptTextBackend(cache, backend);
    cache.ReleaseHandles();
    // Extruded text is one unit deep.
    const float depth = cache.renderMode == kTextExtruded ? 1.0f : 0.0f;
    const OutlineTextMesh mesh = BuildOutlineTextMesh(layout, *cache.font->outline, cache.fonts->Triangulator(), size, depth);
    if (mesh.indices.empty())
        return;
    std::vector<float> vertices;
    vertices.reserve(mesh.positions.size() * 8);
    for (const Vec3<float>& p : mesh.positions)
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    for (const Vec3<float>& n : mesh.normals)
        vertices.insert(vertices.end(), {n.x, n.y, n.z});
    for (const Vec2<float>& t : mesh.texCoords)
        vertices.insert(vertices.end(), {t.x, t.y});
    cache.buffers.vertices = backend.CreateBuffer(vertices.data(), vertices.size() * sizeof(float));
    cache.buffers.indices = backend.CreateBuffer(mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t));
    cache.buffers.normalOffset = static_cast<uint32_t>(mesh.positions.size() * 3 * sizeof(float));
    cache.buffers.texCoordOffset = static_cast<uint32_t>(mesh.positions.size() * 6 * sizeof(float));
    if (cache.buffers.vertices && cache.buffers.indices)
        cache.buffers.indexCount = static_cast<uint32_t>(mesh.indices.size());
    if (!mesh.edges.empty())
        cache.buffers.edges = backend.CreateBuffer(mesh.edges.data(), mesh.edges.size() * sizeof(uint32_t));
    if (cache.buffers.edges)
        cache.buffers.edgeCount = static_cast<uint32_t>(mesh.edges.size());
}

void UploadTextLayout(TextCacheGL& cache, RenderBackend& backend, const TextLayout& layout) {
    AdoptTextBackend(cache, backend);
    const RenderBackend::Handle atlas = cache.font->AtlasTexture(backend);
    for (RenderBackend::Handle handle : {cache.buffers.vertices, cache.buffers.indices})
        if (handle)
            backend.Release(RenderBackend::Resource::Buffer, handle);
    cache.buffers = TextBuffers{};
    cache.buffers.atlas = atlas;
    if (layout.indices.empty())
        return;
    std::vector<float> vertices;
    vertices.reserve(layout.positions.size() * 5);
    for (const Vec3<float>& p : layout.positions)
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    for (const Vec2<float>& t : layout.texCoords)
        vertices.insert(vertices.end(), {t.x, t.y});
    cache.buffers.vertices = backend.CreateBuffer(vertices.data(), vertices.size() * sizeof(float));
    if (layout.positions.size() < 65536) {
        const std::vector<uint16_t> shorts(layout.indices.begin(), layout.indices.end());
        cache.buffers.indices = backend.CreateBuffer(shorts.data(), shorts.size() * sizeof(uint16_t));
        cache.buffers.shortIndices = true;
    } else {
        cache.buffers.indices =
            backend.CreateBuffer(layout.indices.data(), layout.indices.size() * sizeof(uint32_t));
    }
    cache.buffers.texCoordOffset = static_cast<uint32_t>(layout.positions.size() * 3 * sizeof(float));
    if (cache.buffers.vertices && cache.buffers.indices && atlas)
        cache.buffers.indexCount = static_cast<uint32_t>(layout.indices.size());
}

} // namespace

void CreateTextCache(Text& node) {
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<TextCacheGL>());
}

const TextBuffers* UpdateTextCache(Text& node, RenderBackend& backend, TextFontTable& fonts, int32_t textResolution,
                                   bool overlay) {
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<TextCacheGL>());
    auto& cache = static_cast<TextCacheGL&>(*node.GetRenderCache());
    FontStyleBase* style = TextStyleOf(node);
    const bool screen = style && style->GetNodeType() == NodeTypeScreenFontStyle;
    // A cache of another engine's table, or of one gone since, opens its font in this one.
    const bool fontChanged = cache.rebuildAll || cache.familyChanged || cache.styleChanged ||
                             cache.typeChanged || cache.sizeChanged || overlay != cache.lastOverlay ||
                             !cache.HasFont() || cache.fonts != &fonts;
    if (fontChanged)
        OpenTextFont(cache, fonts, node, style, textResolution, overlay);
    const bool stringChanged = cache.stringChanged != 0 || cache.justifyChanged != 0;
    cache.Clear();
    // Without the outline fonts the text is laid out again only for a new string, justification or font:
    // its style's size, spacing and directions and the Text's maxExtent are read then.
    const bool ownAtlas = cache.ownFont && cache.font == cache.ownFont.get();

    GlyphSource& font = cache.font->Source();
    bool cut = false;
    TextLayoutInput input = TextLayoutInputOf(node, style, font, cut);
    if (!cache.haveLayout || (ownAtlas ? stringChanged : !SameTextLayoutInput(input, cache.laidOut))) {
        if (cut)
            if (BrowserContext* browser = node.GetBrowserContext())
                browser->LogWarning("Text has more than " + std::to_string(MaxTextCharacters(node)) +
                                    " characters, the rest is not drawn (config/rendering/maxTextCharacters)");
        const TextLayout layout = LayOutText(input, font);
        if (cache.Outline())
            UploadOutlineText(cache, backend, layout, input.size);
        else
            UploadTextLayout(cache, backend, layout);
        cache.laidOut = std::move(input);
        cache.haveLayout = true;
        ++cache.layouts;
        // Screen text keeps the node's small box: its size on screen says nothing of its size in the scene.
        if (!screen)
            node.SetLayoutBounds(layout.center, layout.size);
        const Vec3<float> origin(layout.center.x - layout.size.x / 2, layout.center.y - layout.size.y / 2, 0);
        node.SetLayoutOutputs(Vec2<float>(layout.size.x, layout.size.y), layout.lineBounds, origin);
    }
    cache.buffers.screenPixels = screen;
    cache.buffers.emissive = style && !style->GetUseFTGLField().GetValue();
    cache.buffers.outline = cache.Outline();
    // Another text may have added glyphs to the shared atlas since; its texture then was sent again.
    if (!cache.Outline() && cache.buffers.indexCount)
        cache.buffers.atlas = cache.font->AtlasTexture(backend);
    return cache.buffers.indexCount ? &cache.buffers : nullptr;
}

int32_t TextRenderMode(const Text& node) {
    const auto* cache = dynamic_cast<const TextCacheGL*>(node.GetRenderCache());
    return cache ? cache->renderMode : -1;
}

uint32_t TextLayoutCount(const Text& node) {
    const auto* cache = dynamic_cast<const TextCacheGL*>(node.GetRenderCache());
    return cache ? cache->layouts : 0;
}

} // namespace core
