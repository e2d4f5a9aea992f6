#include "render/opengl/draw/TextureCaches.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <type_traits>

#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/module/ImageLoaderBase.h"
#include "core/module/ModuleBase.h"
#include "nodes/appearance/ComposedCubeMapTexture.h"
#include "nodes/appearance/ImageCubeMapTexture.h"
#include "nodes/appearance/ComposedTexture3D.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/ImageTexture3D.h"
#include "nodes/appearance/PixelTexture3D.h"
#include "nodes/appearance/PixelTexture.h"
#include "nodes/appearance/TextureProperties.h"
#include "render/caches/TextureSampling.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderBackend.h"
#include "render/opengl/draw/TexturePropertiesFormat.h"
#include "render/opengl/gl/GLTextureFormats.h"
#include "services/net/UrlInfo.h"

namespace core {

namespace {

const TextureProperties* AsTextureProperties(const NodeBase* node) {
    node = ResolveProtoInstance(const_cast<NodeBase*>(node));
    if (!node || node->GetNodeType() != NodeTypeTextureProperties)
        return nullptr;
    return static_cast<const TextureProperties*>(node);
}

bool IsMipmapFilter(uint32_t filter) {
    return filter != GL_NEAREST && filter != GL_LINEAR;
}

// Filters and anisotropy every freshly uploaded texture starts with; TextureProperties override them at bind.
void SetUploadParameters(GLenum target, const OpenGLRenderEngine& engine) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(engine.GetTexMinFilter()));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (engine.GetAnisotropicFiltering() > 1 && GLEW_EXT_texture_filter_anisotropic == GL_TRUE)
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        std::min(engine.GetAnisotropicFiltering(), MaxTextureAnisotropy()));
}

// The entry as the key names it: resolved against the base of the node's scene as the download is, so
// two files of one name in different folders (two Inlines, two prototype files) never share a texture.
std::string ResolvedUrl(const std::string& entry, const std::string& base) {
    return UrlInfo(entry, base).GetUrl();
}

GLenum MinFilterToGL(int32_t code, uint32_t engineDefault) {
    // DEFAULT builds no mipmap levels, so a mipmapped engine default would leave the texture incomplete.
    if (code == kMinDefault) {
        switch (engineDefault) {
        case GL_LINEAR_MIPMAP_LINEAR:
        case GL_LINEAR_MIPMAP_NEAREST:
            return GL_LINEAR;
        case GL_NEAREST_MIPMAP_LINEAR:
        case GL_NEAREST_MIPMAP_NEAREST:
            return GL_NEAREST;
        default:
            return engineDefault;
        }
    }
    const bool linear = MinificationIsLinear(code);
    if (!MinificationUsesMipmaps(code))
        return linear ? GL_LINEAR : GL_NEAREST;
    if (MinificationBlendsLevels(code))
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

GLenum BoundaryToGL(const std::string& keyword) {
    switch (ParseBoundaryMode(keyword)) {
    case kBoundaryClamp:
        return GL_CLAMP;
    case kBoundaryClampToEdge:
        return GL_CLAMP_TO_EDGE;
    case kBoundaryClampToBorder:
        return GL_CLAMP_TO_BORDER;
    case kBoundaryMirroredRepeat:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

} // namespace

// --- Shared table --------------------------------------------------------------------------------

SharedTextureTable::SharedTextureTable(RenderBackend* backend)
    : m_backend(backend), m_backendLife(backend ? backend->LifeToken() : std::weak_ptr<const void>()) {}

bool SharedTextureTable::Acquire(const std::string& key, SharedTextureInfo& info) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto name = m_names.find(key);
    if (name == m_names.end())
        return false;
    Entry& entry = m_records.at(name->second);
    ++entry.info.references;
    info = entry.info;
    return true;
}

void SharedTextureTable::Insert(const std::string& key, const SharedTextureInfo& info) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_records[info.name];
    entry.key = key;
    entry.info = info;
    entry.info.references = 1;
    m_names[key] = info.name;
}

void SharedTextureTable::Release(uint32_t name) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto record = m_records.find(name);
        if (record == m_records.end() || --record->second.info.references > 0)
            return;
        m_names.erase(record->second.key);
        m_records.erase(record);
    }
    if (!m_backendLife.expired())
        m_backend->Release(RenderBackend::Resource::Texture, name);
}

int32_t SharedTextureTable::GetReferences(uint32_t name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto record = m_records.find(name);
    return record == m_records.end() ? 0 : record->second.info.references;
}

size_t SharedTextureTable::GetCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.size();
}

std::vector<uint32_t> SharedTextureTable::GetNames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t> names;
    names.reserve(m_records.size());
    for (const auto& record : m_records)
        names.push_back(record.first);
    return names;
}

// --- Upload options ------------------------------------------------------------------------------

std::string TextureKey(const char* prefix, const TextureUploadOptions& options, const std::string& resolvedUrl) {
    std::string key(prefix);
    key += options.compression ? "Y:" : "N:";
    key += options.mipmaps ? "Y:" : "N:";
    key += std::to_string(options.format) + ":" + std::to_string(options.border);
    return key + resolvedUrl;
}

TextureUploadOptions UploadOptionsFor(const NodeBase* properties, const OpenGLRenderEngine& engine,
                                      bool defaultCompression) {
    TextureUploadOptions options;
    options.compression = defaultCompression;
    options.mipmaps = IsMipmapFilter(engine.GetTexMinFilter());
    if (const TextureProperties* node = AsTextureProperties(properties)) {
        options.compression = CompressionWanted(node->compression.GetValue(), defaultCompression);
        // The filter keyword alone decides: DEFAULT builds no levels even under a mipmapped engine default.
        options.mipmaps = MinificationUsesMipmaps(ParseMinificationFilter(node->minificationFilter.GetValue()));
        options.border = node->borderWidth.GetValue();
        options.format =
            TexturePropertiesImageFormat(const_cast<NodeBase*>(properties), properties->GetBrowserContext());
    }
    return options;
}

TextureUploadOptions ImageFileUploadOptionsFor(const NodeBase* properties, const OpenGLRenderEngine& engine) {
    TextureUploadOptions options = UploadOptionsFor(properties, engine, engine.GetTextureCompression());
    // Where the context stores no S3TC the texture is never compressed, whatever the node asks for.
    options.compression = options.compression && GLEW_EXT_texture_compression_s3tc == GL_TRUE;
    return options;
}

int32_t MaxTextureAnisotropy() {
    if (GLEW_EXT_texture_filter_anisotropic != GL_TRUE)
        return 1;
    GLfloat largest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    return std::max(1, static_cast<int32_t>(largest));
}

// --- ImageTexture --------------------------------------------------------------------------------

ImageTextureRenderCacheOpenGL::ImageTextureRenderCacheOpenGL(ImageTexture& node) : m_node(&node) {}

ImageTextureRenderCacheOpenGL::~ImageTextureRenderCacheOpenGL() {
    ReleaseTexture();
}

void ImageTextureRenderCacheOpenGL::ReleaseTexture() {
    if (m_texture)
        if (std::shared_ptr<SharedTextureTable> table = m_table.lock())
            table->Release(m_texture);
    m_texture = 0;
}

void ImageTextureRenderCacheOpenGL::Release() {
    ReleaseTexture();
    reload = 1;
}

void ImageTextureRenderCacheOpenGL::Adopt(const SharedTextureInfo& info) {
    m_texture = info.name;
    m_components = info.components;
    m_textureWidth = info.textureWidth;
    m_textureHeight = info.textureHeight;
    imageWidth = info.imageWidth;
    imageHeight = info.imageHeight;
    m_node->resolution_changed.SetValueAndNotify(
        Vec2<float>(static_cast<float>(info.imageWidth), static_cast<float>(info.imageHeight)));
}

void ImageTextureRenderCacheOpenGL::Update(OpenGLRenderEngine& engine) {
    const std::shared_ptr<SharedTextureTable>& table = engine.GetTextureTable();
    if (!table)
        return;
    // A texture of an engine released since belonged to its context and is gone with it.
    if (m_table.lock() != table) {
        if (m_texture)
            reload = 1;
        m_texture = 0;
        m_table = table;
    }
    if (!reload)
        return;
    const auto& entries = m_node->url.GetValue();
    if (entries.empty()) {
        reload = 0;
        return;
    }
    ReleaseTexture();
    BrowserContext* browser = m_node->GetBrowserContext();
    const TextureUploadOptions options =
        ImageFileUploadOptionsFor(m_node->textureProperties.GetNode(), engine);
    for (uint32_t i = 0; i < entries.size(); ++i) {
        switch (LoadEntry(engine, i, options)) {
        case Load::Done:
            reload = 0;
            return;
        case Load::Pending:
            return;
        case Load::Failed:
            break;
        }
    }
    reload = 0;
    // The texture's own message names the first entry as written, found or damaged alike.
    if (browser && !entries.front().url.empty() && !m_node->ReportNotRegularFile(browser))
        browser->LogWarning("Cannot load " + UrlForMessages(entries.front().url));
}

ImageTextureRenderCacheOpenGL::Load ImageTextureRenderCacheOpenGL::LoadEntry(OpenGLRenderEngine& engine,
                                                                          uint32_t index,
                                                                          const TextureUploadOptions& options) {
    BrowserContext* browser = m_node->GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    const std::string base = fetcher ? fetcher->GetBaseUrl(m_node->url.GetBaseUrlIndex()) : std::string();
    m_key = TextureKey("2D:", options, ResolvedUrl(m_node->url.GetValue()[index].url, base));
    std::shared_ptr<SharedTextureTable> table = m_table.lock();
    SharedTextureInfo shared;
    if (table->Acquire(m_key, shared)) {
        Adopt(shared);
        return Load::Done;
    }

    const bool timed = browser && browser->GetContentInfo();
    const auto start = std::chrono::steady_clock::now();
    uint8_t* pixels = nullptr;
    bool available = true;
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t levels = 1;
    // Fetched in the background whatever "waitForResources" says: the frame never waits for the network.
    if (!m_node->LoadImage(true, pixels, index, available, format, width, height, levels))
        return available ? Load::Failed : Load::Pending;
    if (!pixels || width <= 0 || height <= 0) {
        m_node->FreeImage(pixels);
        return Load::Failed;
    }

    SharedTextureInfo info;
    info.imageWidth = width;
    info.imageHeight = height;
    info.textureWidth = engine.ClampTextureSize(width);
    info.textureHeight = engine.ClampTextureSize(height);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const size_t used = engine.UploadTextureImage(pixels, width, height, format, levels, GL_TEXTURE_2D,
                                                  info.textureWidth, info.textureHeight, options.compression,
                                                  options.mipmaps, options.format, options.border);
    SetUploadParameters(GL_TEXTURE_2D, engine);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_node->FreeImage(pixels);
    if (!used) {
        glDeleteTextures(1, &name);
        return Load::Failed;
    }
    info.name = name;
    info.components = GetTextureFormat(format).components;
    table->Insert(m_key, info);
    info.references = 1;
    Adopt(info);
    if (timed && fetcher) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        bool ok = false;
        std::ostringstream line;
        line << "Image load time: " << ms << " ms - "
             << fetcher->GetRequestFile(m_node->url.GetValue()[index], m_node->url.GetBaseUrlIndex(), ok);
        browser->LogInfo(line.str());
    }
    return Load::Done;
}

// --- PixelTexture --------------------------------------------------------------------------------

PixelTextureRenderCacheOpenGL::~PixelTextureRenderCacheOpenGL() {
    ReleaseTexture();
}

void PixelTextureRenderCacheOpenGL::ReleaseTexture() {
    if (m_texture && !m_backendLife.expired())
        m_backend->Release(RenderBackend::Resource::Texture, m_texture);
    m_texture = 0;
}

void PixelTextureRenderCacheOpenGL::Update(PixelTexture& node, OpenGLRenderEngine& engine) {
    RenderBackend* backend = engine.GetBackend();
    if (!backend)
        return;
    if (m_backend != backend || m_backendLife.expired()) {
        // The texture of a backend gone belonged to its context.
        m_texture = 0;
        m_backend = backend;
        m_backendLife = backend->LifeToken();
        imageChanged = 1;
    }
    if (propertiesChanged) {
        // DEFAULT compression means none for inline images.
        m_options = UploadOptionsFor(node.textureProperties.GetNode(), engine, false);
        propertiesChanged = 0;
        imageChanged = 1;
    }
    if (imageChanged) {
        Rebuild(node, engine);
        imageChanged = 0;
    }
}

void PixelTextureRenderCacheOpenGL::Rebuild(PixelTexture& node, OpenGLRenderEngine& engine) {
    ReleaseTexture();
    uint8_t* pixels = nullptr;
    bool available = true;
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t levels = 1;
    node.LoadImage(false, pixels, 0, available, format, width, height, levels);
    std::unique_ptr<uint8_t[]> owned(pixels);
    if (!pixels || width <= 0 || height <= 0)
        return;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const size_t used = engine.UploadTextureImage(pixels, width, height, format, levels, GL_TEXTURE_2D,
                                                  engine.ClampTextureSize(width), engine.ClampTextureSize(height),
                                                  m_options.compression, m_options.mipmaps, m_options.format,
                                                  m_options.border);
    SetUploadParameters(GL_TEXTURE_2D, engine);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!used) {
        glDeleteTextures(1, &name);
        return;
    }
    m_texture = name;
}

// --- TextureProperties ---------------------------------------------------------------------------

TexturePropertiesRenderCacheOpenGL::TexturePropertiesRenderCacheOpenGL(const TextureProperties& node,
                                                                       const OpenGLRenderEngine& engine)
    : m_node(&node) {
    const float degree = node.anisotropicDegree.GetValue();
    int32_t anisotropy = std::isfinite(degree) && std::fabs(degree) < 2.0e9f ? static_cast<int32_t>(degree)
                                                                               : std::numeric_limits<int32_t>::min();
    if (anisotropy < 1)
        anisotropy = engine.GetAnisotropicFiltering();
    if (anisotropy > 1)
        anisotropy = std::min(anisotropy, MaxTextureAnisotropy());
    m_anisotropy = std::max(anisotropy, 1);
    m_minFilter = MinFilterToGL(ParseMinificationFilter(node.minificationFilter.GetValue()), engine.GetTexMinFilter());
    m_magFilter = MagnificationIsLinear(ParseMagnificationFilter(node.magnificationFilter.GetValue())) ? GL_LINEAR
                                                                                                       : GL_NEAREST;
    m_wrapS = BoundaryToGL(node.boundaryModeS.GetValue());
    m_wrapT = BoundaryToGL(node.boundaryModeT.GetValue());
    m_wrapR = BoundaryToGL(node.boundaryModeR.GetValue());
}

void TexturePropertiesRenderCacheOpenGL::Apply(uint32_t target) const {
    if (GLEW_EXT_texture_filter_anisotropic == GL_TRUE)
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, m_anisotropy);
    const Color4<float>& border = m_node->borderColor.GetValue();
    const GLfloat color[4] = {border.r, border.g, border.b, border.a};
    glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, color);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_wrapS));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_wrapT));
    glTexParameteri(target, GL_TEXTURE_WRAP_R, static_cast<GLint>(m_wrapR));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_magFilter));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(m_minFilter));
    glTexParameterf(target, GL_TEXTURE_PRIORITY, m_node->texturePriority.GetValue());
}

TexturePropertiesRenderCacheOpenGL* TexturePropertiesCacheOf(const NodeBase* node, const OpenGLRenderEngine& engine) {
    const TextureProperties* properties = AsTextureProperties(node);
    if (!properties)
        return nullptr;
    auto& owner = const_cast<TextureProperties&>(*properties);
    if (!owner.GetRenderCache())
        owner.SetRenderCache(std::make_unique<TexturePropertiesRenderCacheOpenGL>(*properties, engine));
    return static_cast<TexturePropertiesRenderCacheOpenGL*>(owner.GetRenderCache());
}

// --- Shared handles --------------------------------------------------------------------------------

bool SharedTextureHandle::Acquire(OpenGLRenderEngine& engine, const std::string& key, SharedTextureInfo& info) {
    Reset();
    const std::shared_ptr<SharedTextureTable>& table = engine.GetTextureTable();
    if (key.empty() || !table || !table->Acquire(key, info))
        return false;
    m_name = info.name;
    m_shared = true;
    m_table = table;
    return true;
}

void SharedTextureHandle::Adopt(OpenGLRenderEngine& engine, const std::string& key, const SharedTextureInfo& info) {
    Reset();
    m_name = info.name;
    const std::shared_ptr<SharedTextureTable>& table = engine.GetTextureTable();
    m_table = table;
    m_shared = !key.empty() && table;
    if (m_shared)
        table->Insert(key, info);
    m_backend = engine.GetBackend();
    m_backendLife = m_backend ? m_backend->LifeToken() : std::weak_ptr<const void>();
}

void SharedTextureHandle::Reset() {
    if (m_name) {
        if (m_shared) {
            if (std::shared_ptr<SharedTextureTable> table = m_table.lock())
                table->Release(m_name);
        } else if (!m_backendLife.expired()) {
            m_backend->Release(RenderBackend::Resource::Texture, m_name);
        }
    }
    m_name = 0;
    m_shared = false;
}

bool SharedTextureHandle::IsCurrent(const OpenGLRenderEngine& engine) const {
    return m_name && !m_table.expired() && m_table.lock() == engine.GetTextureTable();
}

// --- Cube maps -----------------------------------------------------------------------------------

namespace {

constexpr uint32_t kCubeFaces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                                    GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                                    GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};

void SetCubeParameters(const OpenGLRenderEngine& engine) {
    SetUploadParameters(GL_TEXTURE_CUBE_MAP, engine);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

// The faces of a composed cube map in reading order (left, right, bottom, top, back, front) with the GL
// faces they fill.
constexpr uint32_t kComposedTargets[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                                          GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
                                          GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};

NodeBase* FaceNode(const ComposedCubeMapTexture& node, int face) {
    const SFGenericNode* fields[6] = {&node.left, &node.right, &node.bottom, &node.top, &node.back, &node.front};
    return ResolveProtoInstance(fields[face]->GetNode());
}

std::string BaseOf(const NodeBase& node, uint16_t baseIndex) {
    BrowserContext* browser = node.GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    return fetcher ? fetcher->GetBaseUrl(baseIndex) : std::string();
}

// The TextureProperties of one face or slice of a composed texture, or null.
const NodeBase* PartTextureProperties(NodeBase* part) {
    auto* texture = dynamic_cast<Texture2DBase*>(part);
    auto* field = texture ? dynamic_cast<SFGenericNode*>(texture->GetTextureProperties()) : nullptr;
    return field ? ResolveProtoInstance(field->GetNode()) : nullptr;
}

// Adds a face's or slice's file to a composed texture's key; false when the part is not an ImageTexture of
// one url, which makes the texture the node's own.
bool AppendPartUrl(std::string& key, NodeBase* part) {
    auto* image = dynamic_cast<ImageTexture*>(part);
    if (!image || image->url.GetValue().size() != 1)
        return false;
    key += ResolvedUrl(image->url.GetValue()[0].url, BaseOf(*image, image->url.GetBaseUrlIndex()));
    return true;
}

// The pixels of one face or slice, read at once; freed by its loader when the image goes.
struct PartImage {
    explicit PartImage(Texture2DBase& part) : texture(part) {}
    ~PartImage() {
        if (pixels && !texture.FreeImage(pixels))
            delete[] pixels;
    }
    PartImage(const PartImage&) = delete;
    PartImage& operator=(const PartImage&) = delete;
    bool Load() {
        bool available = true;
        return texture.LoadImage(false, pixels, 0, available, format, width, height, levels) && pixels &&
               width > 0 && height > 0;
    }

    Texture2DBase& texture;
    uint8_t* pixels = nullptr;
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t levels = 1;
};

// What an ImageCubeMapTexture and an ImageTexture3D cache keep of their url texture.
struct UrlTextureSlots {
    SharedTextureHandle& texture;
    int32_t& components;
    uint32_t& textureId;
    bool& needsUpdate;
    int32_t& requestId;
};

// The url walk both share: an entry already in the engine's table is adopted; otherwise the entries are
// fetched in order until `upload` (loader, path, options, info) makes a texture from one, filling `info`.
// `announce` (info) reports the adopted texture's size. False when no entry gave a texture.
template <class Node, class Upload, class Announce>
bool UpdateUrlTexture(Node& node, OpenGLRenderEngine& engine, const char* keyPrefix, const UrlTextureSlots& slots,
                      Upload upload, Announce announce) {
    if (!engine.GetTextureTable())
        return true;
    if (!slots.texture.IsCurrent(engine) && slots.texture.GetName()) {
        slots.texture.Reset();
        slots.needsUpdate = true;
    }
    if (!slots.needsUpdate)
        return true;
    const auto& entries = node.url.GetValue();
    if (entries.empty()) {
        slots.needsUpdate = false;
        return true;
    }
    slots.texture.Reset();
    slots.textureId = 0;
    BrowserContext* browser = node.GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    const TextureUploadOptions options = ImageFileUploadOptionsFor(node.textureProperties.GetNode(), engine);
    for (uint32_t i = 0; i < entries.size() && fetcher; ++i) {
        UrlEntry& entry = node.url.GetValue()[i];
        const std::string key =
            TextureKey(keyPrefix, options, ResolvedUrl(entry.url, BaseOf(node, node.url.GetBaseUrlIndex())));
        SharedTextureInfo info;
        const bool shared = slots.texture.Acquire(engine, key, info);
        if (!shared) {
            bool finished = false;
            bool ok = false;
            const std::string path =
                fetcher->RequestFile(entry, node.url.GetBaseUrlIndex(), slots.requestId, finished, ok, true);
            if (!finished)
                return true;
            if (!ok || path.empty())
                continue;
            SPtr<ContentHandlerBase> handler(browser->CreateLoader(kModuleImageLoader, path, ""));
            auto* loader = dynamic_cast<ImageLoaderBase*>(handler.Get());
            if (!loader || !upload(*loader, path, options, info))
                continue;
            slots.texture.Adopt(engine, key, info);
        }
        slots.components = info.components;
        slots.textureId = info.name;
        announce(info);
        slots.needsUpdate = false;
        return true;
    }
    slots.needsUpdate = false;
    return entries.front().url.empty() || !browser;
}

} // namespace

void ImageCubeMapTextureRenderCacheOpenGL::Update(ImageCubeMapTexture& node, OpenGLRenderEngine& engine) {
    auto upload = [&engine](ImageLoaderBase& loader, const std::string& path, const TextureUploadOptions& options,
                            SharedTextureInfo& info) {
        uint8_t* pixels = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
        int32_t levels = 1;
        if (!loader.LoadCubeMap(path, pixels, width, height, format, levels, 4) || !pixels)
            return false;
        info.imageWidth = width;
        info.imageHeight = height;
        info.textureWidth = engine.ClampTextureSize(width);
        info.textureHeight = engine.ClampTextureSize(height);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_CUBE_MAP, name);
        size_t offset = 0;
        bool uploaded = true;
        for (uint32_t face : kCubeFaces) {
            const size_t used = engine.UploadTextureImage(pixels + offset, width, height, format, levels, face,
                                                          info.textureWidth, info.textureHeight, options.compression,
                                                          options.mipmaps, options.format, options.border);
            uploaded = uploaded && used > 0;
            offset += used;
        }
        SetCubeParameters(engine);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        loader.FreeImage(pixels);
        if (!uploaded) {
            glDeleteTextures(1, &name);
            return false;
        }
        info.name = name;
        info.components = GetTextureFormat(format).components;
        return true;
    };
    auto announce = [&node](const SharedTextureInfo& info) {
        node.resolution_changed.SetValueAndNotify(
            Vec2<float>(static_cast<float>(info.imageWidth), static_cast<float>(info.imageHeight)));
    };
    if (!UpdateUrlTexture(node, engine, "C:", {m_texture, m_components, textureId, needsUpdate, m_requestId}, upload,
                          announce))
        node.GetBrowserContext()->LogWarning("Cannot load " + UrlForMessages(node.url.GetValue().front().url) + ", File not found");
}

const NodeBase* ComposedCubeMapTextureRenderCacheOpenGL::FindTextureProperties(const ComposedCubeMapTexture& node) {
    for (int face = 0; face < 6; ++face)
        if (const NodeBase* properties = PartTextureProperties(FaceNode(node, face)))
            return properties;
    return nullptr;
}

bool ComposedCubeMapTextureRenderCacheOpenGL::UploadFace(NodeBase* face, uint32_t target, OpenGLRenderEngine& engine) {
    auto* texture = dynamic_cast<Texture2DBase*>(face);
    if (!texture)
        return false;
    PartImage image(*texture);
    if (!image.Load()) {
        texture->ReportLoadFailure(face->GetBrowserContext());
        return false;
    }
    if (m_faceWidth < 1 || m_faceHeight < 1) {
        m_faceWidth = engine.ClampTextureSize(image.width);
        m_faceHeight = engine.ClampTextureSize(image.height);
    }
    const size_t used = engine.UploadTextureImage(image.pixels, image.width, image.height, image.format, image.levels,
                                                  target, m_faceWidth, m_faceHeight, false, false, 0, 0);
    m_components = GetTextureFormat(image.format).components;
    return used > 0;
}

bool ComposedCubeMapTextureRenderCacheOpenGL::Update(ComposedCubeMapTexture& node, OpenGLRenderEngine& engine) {
    if (!engine.GetTextureTable() || m_texture.IsCurrent(engine))
        return !needsUpdate;
    // The key names six single-url image files and the faces' properties; any other face makes the
    // texture the node's own. The node's own properties only say how the texture is sampled.
    const TextureUploadOptions options = ImageFileUploadOptionsFor(FindTextureProperties(node), engine);
    m_key = TextureKey("CC:", options, "");
    for (int face = 0; face < 6; ++face)
        if (!AppendPartUrl(m_key, FaceNode(node, face))) {
            m_key.clear();
            break;
        }
    SharedTextureInfo info;
    if (m_texture.Acquire(engine, m_key, info)) {
        m_components = info.components;
        m_faceWidth = info.textureWidth;
        m_faceHeight = info.textureHeight;
        needsUpdate = false;
        return true;
    }
    m_faceWidth = -1;
    m_faceHeight = -1;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    bool complete = true;
    for (int face = 0; face < 6; ++face)
        complete = UploadFace(FaceNode(node, face), kComposedTargets[face], engine) && complete;
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    info.name = name;
    info.textureWidth = info.imageWidth = m_faceWidth;
    info.textureHeight = info.imageHeight = m_faceHeight;
    info.components = m_components;
    // An incomplete cube map stays the node's own: another node with the same faces may read them all.
    m_texture.Adopt(engine, complete ? m_key : std::string(), info);
    needsUpdate = !complete;
    return complete;
}

// --- Volumes -------------------------------------------------------------------------------------

namespace {

constexpr int32_t kFormatOfComponents[5] = {kTextureFormatNone, kTextureFormatLuminance, 4, kTextureFormatRgb,
                                            kTextureFormatRgba};

GLuint NewVolumeTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_3D, name);
    return name;
}

} // namespace

void PixelTexture3DRenderCacheOpenGL::Update(PixelTexture3D& node, OpenGLRenderEngine& engine) {
    if (!engine.GetTextureTable())
        return;
    if (!m_texture.IsCurrent(engine) && m_texture.GetName()) {
        m_texture.Reset();
        needsUpdate = true;
    }
    if (!needsUpdate)
        return;
    needsUpdate = false;
    m_texture.Reset();
    textureId = 0;
    const std::vector<int32_t>& image = node.image.GetValue();
    PixelVolume volume;
    if (!Decode(image, volume) || volume.texels.empty()) {
        // A header that announces no voxels (a side of 0) is an empty volume: a texture without storage.
        if (image.size() >= 4 && image[0] >= 0 && image[1] >= 0 && image[2] >= 0 &&
            (image[0] == 0 || image[1] == 0 || image[2] == 0)) {
            const GLuint name = NewVolumeTexture();
            SetUploadParameters(GL_TEXTURE_3D, engine);
            glBindTexture(GL_TEXTURE_3D, 0);
            SharedTextureInfo info;
            info.name = name;
            info.depth = 0;
            m_texture.Adopt(engine, std::string(), info);
            m_components = 0;
            textureId = name;
        }
        return;
    }
    // Slices one after the other, each row padded to 4 bytes. The decoded rows already run from the top
    // down, as the flipped texture matrix expects.
    const size_t rowBytes = static_cast<size_t>(volume.width) * static_cast<size_t>(volume.components);
    const size_t paddedRow = (rowBytes + 3) / 4 * 4;
    const auto rows = static_cast<size_t>(volume.height);
    std::vector<uint8_t> pixels(paddedRow * rows * static_cast<size_t>(volume.depth), 0);
    for (size_t row = 0; row < rows * static_cast<size_t>(volume.depth); ++row)
        std::copy_n(&volume.texels[row * rowBytes], rowBytes, &pixels[row * paddedRow]);
    bool mipmaps = IsMipmapFilter(engine.GetTexMinFilter());
    bool compression = false;
    int32_t border = 0;
    int32_t requested = 0;
    if (const TextureProperties* properties = AsTextureProperties(node.textureProperties.GetNode())) {
        mipmaps = properties->generateMipMaps.GetValue();
        compression = CompressionWanted(properties->compression.GetValue(), false);
        border = properties->borderWidth.GetValue();
        requested = TexturePropertiesImageFormat(const_cast<TextureProperties*>(properties), node.GetBrowserContext());
    }
    int32_t format = kFormatOfComponents[volume.components];
    const GLuint name = NewVolumeTexture();
    const size_t used = engine.UploadTextureImage3D(
        pixels.data(), volume.width, volume.height, volume.depth, format, 0, engine.ClampTextureSize(volume.width),
        engine.ClampTextureSize(volume.height), engine.ClampTextureSize(volume.depth), compression, mipmaps, requested,
        border);
    SetUploadParameters(GL_TEXTURE_3D, engine);
    glBindTexture(GL_TEXTURE_3D, 0);
    if (!used) {
        glDeleteTextures(1, &name);
        return;
    }
    SharedTextureInfo info;
    info.name = name;
    m_texture.Adopt(engine, std::string(), info);
    m_components = volume.components;
    textureId = name;
}

void ImageTexture3DRenderCacheOpenGL::Update(ImageTexture3D& node, OpenGLRenderEngine& engine) {
    auto upload = [&engine, &node](ImageLoaderBase& loader, const std::string& path,
                                   const TextureUploadOptions& options, SharedTextureInfo& info) {
        uint8_t* pixels = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 0;
        int32_t format = 0;
        int32_t levels = 1;
        if (!loader.LoadTexture3D(path, pixels, width, height, depth, format, levels, 4) || !pixels)
            return false;
        GLint limit = 0;
        glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &limit);
        if (width > limit || height > limit || depth > limit)
            node.GetBrowserContext()->Log("Volume texure is too big (" + std::to_string(width) + "," +
                                          std::to_string(height) + "," + std::to_string(depth) +
                                          ") for this hardware");
        const GLuint name = NewVolumeTexture();
        const size_t used = engine.UploadTextureImage3D(
            pixels, width, height, depth, format, levels, engine.ClampTextureSize(width),
            engine.ClampTextureSize(height), engine.ClampTextureSize(depth), options.compression, options.mipmaps,
            options.format, options.border);
        SetUploadParameters(GL_TEXTURE_3D, engine);
        glBindTexture(GL_TEXTURE_3D, 0);
        loader.FreeImage(pixels);
        if (!used) {
            glDeleteTextures(1, &name);
            return false;
        }
        info.name = name;
        info.imageWidth = width;
        info.imageHeight = height;
        info.depth = depth;
        info.textureWidth = engine.ClampTextureSize(width);
        info.textureHeight = engine.ClampTextureSize(height);
        info.components = GetTextureFormat(format).components;
        return true;
    };
    auto announce = [&node](const SharedTextureInfo& info) {
        node.resolution_changed.SetValueAndNotify(Vec3<float>(static_cast<float>(info.imageWidth),
                                                              static_cast<float>(info.imageHeight),
                                                              static_cast<float>(info.depth)));
    };
    if (!UpdateUrlTexture(node, engine, "3D:", {m_texture, m_components, textureId, needsUpdate, m_requestId},
                          upload, announce))
        node.GetBrowserContext()->LogWarning("Cannot load " + UrlForMessages(node.url.GetValue().front().url));
}

const NodeBase* ComposedTexture3DRenderCacheOpenGL::FindTextureProperties(const ComposedTexture3D& node) {
    for (uint64_t i = 0; i < node.texture.GetCount(); ++i)
        if (const NodeBase* properties = PartTextureProperties(ResolveProtoInstance(node.texture.GetNode(i))))
            return properties;
    return nullptr;
}

bool ComposedTexture3DRenderCacheOpenGL::UploadSlice(NodeBase* slice, int32_t count, int32_t index,
                                                     OpenGLRenderEngine& engine) {
    auto* texture = dynamic_cast<Texture2DBase*>(slice);
    if (!texture)
        return false;
    PartImage image(*texture);
    const bool loaded = image.Load();
    const TextureFormatRecord record = GetTextureFormat(image.format);
    if (!loaded || record.compressed || record.components == 0) {
        texture->ReportLoadFailure(slice->GetBrowserContext());
        return false;
    }
    const uint8_t* pixels = image.pixels;
    const int32_t width = image.width;
    const int32_t height = image.height;
    m_components = record.components;
    if (index == 0) {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &limit);
        m_sliceWidth = std::min(engine.ClampTextureSize(width), static_cast<int32_t>(limit));
        m_sliceHeight = std::min(engine.ClampTextureSize(height), static_cast<int32_t>(limit));
        glTexImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(record.internalFormat), m_sliceWidth, m_sliceHeight, count,
                     0, record.pixelFormat, GL_UNSIGNED_BYTE, nullptr);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    std::vector<uint8_t> scaled;
    const uint8_t* source = pixels;
    if (m_sliceWidth > 0 && m_sliceHeight > 0 && (width != m_sliceWidth || height != m_sliceHeight)) {
        const size_t row = (static_cast<size_t>(m_sliceWidth) * static_cast<size_t>(record.bytes) + 3) / 4 * 4;
        scaled.resize(row * static_cast<size_t>(m_sliceHeight));
        gluScaleImage(record.pixelFormat, width, height, record.pixelType, pixels, m_sliceWidth, m_sliceHeight,
                      record.pixelType, scaled.data());
        source = scaled.data();
    }
    if (m_sliceWidth > 0 && m_sliceHeight > 0)
        glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, index, m_sliceWidth, m_sliceHeight, 1, record.pixelFormat,
                        record.pixelType, source);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

void ComposedTexture3DRenderCacheOpenGL::Update(ComposedTexture3D& node, OpenGLRenderEngine& engine) {
    if (!engine.GetTextureTable() || (m_texture.IsCurrent(engine) && !needsUpdate))
        return;
    m_texture.Reset();
    const NodeBase* properties = ResolveProtoInstance(node.textureProperties.GetNode());
    const TextureUploadOptions options =
        ImageFileUploadOptionsFor(properties ? properties : FindTextureProperties(node), engine);
    m_key = node.texture.GetCount() ? TextureKey("C3D:", options, "") : std::string();
    for (uint64_t i = 0; i < node.texture.GetCount() && !m_key.empty(); ++i)
        if (!AppendPartUrl(m_key, ResolveProtoInstance(node.texture.GetNode(i)))) {
            m_key.clear();
            break;
        }
    needsUpdate = false;
    SharedTextureInfo info;
    if (m_texture.Acquire(engine, m_key, info)) {
        m_components = info.components;
        m_sliceWidth = info.textureWidth;
        m_sliceHeight = info.textureHeight;
        return;
    }
    m_sliceWidth = 0;
    m_sliceHeight = 0;
    const auto count = static_cast<int32_t>(node.texture.GetCount());
    const GLuint name = NewVolumeTexture();
    for (int32_t i = 0; i < count; ++i)
        UploadSlice(ResolveProtoInstance(node.texture.GetNode(static_cast<uint64_t>(i))), count, i, engine);
    glBindTexture(GL_TEXTURE_3D, 0);
    info.name = name;
    info.textureWidth = info.imageWidth = m_sliceWidth;
    info.textureHeight = info.imageHeight = m_sliceHeight;
    info.components = m_components;
    m_texture.Adopt(engine, m_key, info);
}

namespace {

// Makes a texture node's cache at its first update and updates it. A node that failed validation gets no
// cache when `refuseInvalid`.
template <class Cache, class Node>
Cache* UpdateTextureNodeCache(const Node& constNode, OpenGLRenderEngine& engine, bool refuseInvalid) {
    auto& node = const_cast<Node&>(constNode);
    constexpr bool kCacheKnowsNode = std::is_constructible_v<Cache, Node&>;
    if (!node.GetRenderCache()) {
        if (refuseInvalid && node.HasFlag(NodeBase::FlagInvalid))
            return nullptr;
        if constexpr (kCacheKnowsNode)
            node.SetRenderCache(std::make_unique<Cache>(node));
        else
            node.SetRenderCache(std::make_unique<Cache>());
    }
    auto* cache = static_cast<Cache*>(node.GetRenderCache());
    if constexpr (kCacheKnowsNode)
        cache->Update(engine);
    else
        cache->Update(node, engine);
    return cache;
}

} // namespace

PixelTexture3DRenderCacheOpenGL* UpdatePixelTexture3DCache(const PixelTexture3D& node, OpenGLRenderEngine& engine) {
    return UpdateTextureNodeCache<PixelTexture3DRenderCacheOpenGL>(node, engine, false);
}

ImageTexture3DRenderCacheOpenGL* UpdateImageTexture3DCache(const ImageTexture3D& node, OpenGLRenderEngine& engine) {
    return UpdateTextureNodeCache<ImageTexture3DRenderCacheOpenGL>(node, engine, true);
}

ComposedTexture3DRenderCacheOpenGL* UpdateComposedTexture3DCache(const ComposedTexture3D& node,
                                                                 OpenGLRenderEngine& engine) {
    return UpdateTextureNodeCache<ComposedTexture3DRenderCacheOpenGL>(node, engine, false);
}

ImageCubeMapTextureRenderCacheOpenGL* UpdateImageCubeMapCache(const ImageCubeMapTexture& node,
                                                               OpenGLRenderEngine& engine) {
    return UpdateTextureNodeCache<ImageCubeMapTextureRenderCacheOpenGL>(node, engine, true);
}

ComposedCubeMapTextureRenderCacheOpenGL* UpdateComposedCubeMapCache(const ComposedCubeMapTexture& node,
                                                                    OpenGLRenderEngine& engine) {
    return UpdateTextureNodeCache<ComposedCubeMapTextureRenderCacheOpenGL>(node, engine, false);
}

ImageTextureRenderCacheOpenGL* UpdateImageTextureCache(const ImageTexture& node, OpenGLRenderEngine& engine) {
    return UpdateTextureNodeCache<ImageTextureRenderCacheOpenGL>(node, engine, true);
}

PixelTextureRenderCacheOpenGL* UpdatePixelTextureCache(const PixelTexture& node, OpenGLRenderEngine& engine) {
    return UpdateTextureNodeCache<PixelTextureRenderCacheOpenGL>(node, engine, true);
}

} // namespace core
