#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "render/caches/ComposedCubeMapTextureRenderCache.h"
#include "render/caches/ComposedTexture3DRenderCache.h"
#include "render/caches/ImageTexture3DRenderCache.h"
#include "render/caches/PixelTexture3DRenderCache.h"
#include "render/caches/ImageCubeMapTextureRenderCache.h"
#include "render/caches/ImageTextureRenderFlags.h"
#include "render/caches/PixelTextureRenderFlags.h"
#include "render/caches/TexturePropertiesRenderCache.h"

namespace core {

class ComposedCubeMapTexture;
class ComposedTexture3D;
class ImageTexture3D;
class PixelTexture3D;
class ImageCubeMapTexture;
class ImageTexture;
class NodeBase;
class OpenGLRenderEngine;
class PixelTexture;
class RenderBackend;
class TextureProperties;

// One GL texture as the shared table records it.
struct SharedTextureInfo {
    uint32_t name = 0;
    int32_t references = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t depth = 1;
    int32_t components = 0;
};

// The GL textures of one render engine by key, each with the number of caches that hold it, so that a file
// many nodes use is fetched, decoded and uploaded once. Safe to call from any thread; the last release
// hands the texture to the backend, which frees it at the next frame (never once the backend is gone).
class SharedTextureTable {
public:
    explicit SharedTextureTable(RenderBackend* backend);

    // On a hit adds a reference and copies the record.
    bool Acquire(const std::string& key, SharedTextureInfo& info);
    // Records a new texture under `key` with one reference.
    void Insert(const std::string& key, const SharedTextureInfo& info);
    // Drops one reference; a name the table does not hold is left alone.
    void Release(uint32_t name);
    // 0 for a name the table does not hold.
    int32_t GetReferences(uint32_t name) const;
    size_t GetCount() const;
    // The names of every texture the table holds, in no order.
    std::vector<uint32_t> GetNames() const;

private:
    struct Entry {
        std::string key;
        SharedTextureInfo info;
    };
    RenderBackend* m_backend;
    std::weak_ptr<const void> m_backendLife;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, uint32_t> m_names;
    std::unordered_map<uint32_t, Entry> m_records;
};

// What an image is uploaded with; part of its sharing key.
struct TextureUploadOptions {
    bool compression = false;
    bool mipmaps = false;
    int32_t format = 0;
    int32_t border = 0;
};

// "<prefix>Y|N:Y|N:<format>:<border><url>", e.g. 2D:N:Y:0:0file:///a.png.
std::string TextureKey(const char* prefix, const TextureUploadOptions& options, const std::string& resolvedUrl);

// The options of a texture with the given textureProperties value (null for none) under the engine's
// defaults. `defaultCompression` is what a DEFAULT compression keyword means.
TextureUploadOptions UploadOptionsFor(const NodeBase* properties, const OpenGLRenderEngine& engine,
                                      bool defaultCompression);

// The options of a texture read from image files (image, cube-map and volume files, and the composed
// textures made of them): DEFAULT compression is the engine's, and none is kept without S3TC.
TextureUploadOptions ImageFileUploadOptionsFor(const NodeBase* properties, const OpenGLRenderEngine& engine);

// The GL texture of an ImageTexture: the first url entry that loads, shared with every other ImageTexture
// that loads the same resolved url with the same options. Needs the engine's context current in Update.
class ImageTextureRenderCacheOpenGL final : public ImageTextureRenderFlags {
public:
    explicit ImageTextureRenderCacheOpenGL(ImageTexture& node);
    ~ImageTextureRenderCacheOpenGL() override;

    // Loads when the url changed (or nothing loaded yet) and no download is pending; else nothing.
    void Update(OpenGLRenderEngine& engine);
    // Drops the texture; the next Update loads again.
    void Release();

    uint32_t GetTexture() const { return m_texture; }
    int32_t GetComponents() const { return m_components; }
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }
    const std::string& GetKey() const { return m_key; }

private:
    enum class Load : uint8_t { Done, Pending, Failed };
    Load LoadEntry(OpenGLRenderEngine& engine, uint32_t index, const TextureUploadOptions& options);
    void Adopt(const SharedTextureInfo& info);
    void ReleaseTexture();

    ImageTexture* m_node;
    std::weak_ptr<SharedTextureTable> m_table;
    std::string m_key;
    uint32_t m_texture = 0;
    int32_t m_components = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};

// The GL texture of a PixelTexture's inline image, one per node.
class PixelTextureRenderCacheOpenGL final : public PixelTextureRenderFlags {
public:
    PixelTextureRenderCacheOpenGL() = default;
    ~PixelTextureRenderCacheOpenGL() override;

    void Update(PixelTexture& node, OpenGLRenderEngine& engine);

    uint32_t GetTexture() const { return m_texture; }
    const TextureUploadOptions& GetOptions() const { return m_options; }

private:
    void Rebuild(PixelTexture& node, OpenGLRenderEngine& engine);
    void ReleaseTexture();

    uint32_t m_texture = 0;
    RenderBackend* m_backend = nullptr;
    std::weak_ptr<const void> m_backendLife;
    TextureUploadOptions m_options;
};

// A TextureProperties node's sampling state as GL parameters, derived once when the cache is made (later
// changes of filters, boundaries and anisotropy keep the first values; border colour and priority are read
// at every Apply). One per node, shared by every texture that names it.
class TexturePropertiesRenderCacheOpenGL final : public TexturePropertiesRenderCache {
public:
    TexturePropertiesRenderCacheOpenGL(const TextureProperties& node, const OpenGLRenderEngine& engine);

    // Sets the parameters on the texture bound to `target`.
    void Apply(uint32_t target) const;

    int32_t GetAnisotropy() const { return m_anisotropy; }
    uint32_t GetMinFilter() const { return m_minFilter; }
    uint32_t GetMagFilter() const { return m_magFilter; }
    uint32_t GetWrapS() const { return m_wrapS; }
    uint32_t GetWrapT() const { return m_wrapT; }
    uint32_t GetWrapR() const { return m_wrapR; }

private:
    const TextureProperties* m_node;
    int32_t m_anisotropy = 1;
    uint32_t m_minFilter = 0;
    uint32_t m_magFilter = 0;
    uint32_t m_wrapS = 0;
    uint32_t m_wrapT = 0;
    uint32_t m_wrapR = 0;
};

// The cache of a TextureProperties node (made on first use), or null when `node` is none.
TexturePropertiesRenderCacheOpenGL* TexturePropertiesCacheOf(const NodeBase* node, const OpenGLRenderEngine& engine);

// A texture of the shared table, or one of its own when it has no key; what a cube-map cache holds.
class SharedTextureHandle {
public:
    SharedTextureHandle() = default;
    ~SharedTextureHandle() { Reset(); }
    SharedTextureHandle(const SharedTextureHandle&) = delete;
    SharedTextureHandle& operator=(const SharedTextureHandle&) = delete;

    // Takes the texture of `key` from the engine's table; false when the key is empty or unknown.
    bool Acquire(OpenGLRenderEngine& engine, const std::string& key, SharedTextureInfo& info);
    // Holds a texture just made: entered in the table under `key`, or kept alone when the key is empty.
    void Adopt(OpenGLRenderEngine& engine, const std::string& key, const SharedTextureInfo& info);
    // Drops the texture (the last holder frees it).
    void Reset();
    // Whether the texture belongs to the engine's current context.
    bool IsCurrent(const OpenGLRenderEngine& engine) const;
    uint32_t GetName() const { return m_name; }

private:
    uint32_t m_name = 0;
    bool m_shared = false;
    std::weak_ptr<SharedTextureTable> m_table;
    RenderBackend* m_backend = nullptr;
    std::weak_ptr<const void> m_backendLife;
};

// The cube map of an ImageCubeMapTexture: six faces from one file (a cube-map DDS), shared by key.
class ImageCubeMapTextureRenderCacheOpenGL final : public ImageCubeMapTextureRenderCache {
public:
    void Update(ImageCubeMapTexture& node, OpenGLRenderEngine& engine);
    int32_t GetComponents() const { return m_components; }

private:
    SharedTextureHandle m_texture;
    int32_t m_components = 0;
    int32_t m_requestId = -1;
};

// The cube map of a ComposedCubeMapTexture, built once from its six face textures. Faces that are all
// single-url ImageTextures share the texture by their urls; any other face makes it the node's own.
class ComposedCubeMapTextureRenderCacheOpenGL final : public ComposedCubeMapTextureRenderCache {
public:
    // False when a face could not be read (the cube map then draws incomplete).
    bool Update(ComposedCubeMapTexture& node, OpenGLRenderEngine& engine);
    uint32_t GetTexture() const { return m_texture.GetName(); }
    int32_t GetComponents() const { return m_components; }
    const std::string& GetKey() const { return m_key; }
    // The TextureProperties of the first face (left, right, bottom, top, back, front) that has one.
    static const NodeBase* FindTextureProperties(const ComposedCubeMapTexture& node);

private:
    bool UploadFace(NodeBase* face, uint32_t target, OpenGLRenderEngine& engine);

    SharedTextureHandle m_texture;
    std::string m_key;
    int32_t m_components = 0;
    int32_t m_faceWidth = -1;
    int32_t m_faceHeight = -1;
};

// The volume of a PixelTexture3D, the node's own, rebuilt when its image is set.
class PixelTexture3DRenderCacheOpenGL final : public PixelTexture3DRenderCache {
public:
    void Update(PixelTexture3D& node, OpenGLRenderEngine& engine);
    uint32_t GetTexture() const { return m_texture.GetName(); }
    int32_t GetComponents() const { return m_components; }

private:
    SharedTextureHandle m_texture;
    int32_t m_components = 0;
};

// The volume of an ImageTexture3D: the first url entry a loader reads as a volume, shared by key.
class ImageTexture3DRenderCacheOpenGL final : public ImageTexture3DRenderCache {
public:
    void Update(ImageTexture3D& node, OpenGLRenderEngine& engine);
    int32_t GetComponents() const { return m_components; }

private:
    SharedTextureHandle m_texture;
    int32_t m_components = 0;
    int32_t m_requestId = -1;
};

// The volume of a ComposedTexture3D, its slice textures stacked in list order (each scaled to the first
// one's size), built once; slices that are all single-url ImageTextures share it by their urls.
class ComposedTexture3DRenderCacheOpenGL final : public ComposedTexture3DRenderCache {
public:
    void Update(ComposedTexture3D& node, OpenGLRenderEngine& engine);
    uint32_t GetTexture() const { return m_texture.GetName(); }
    int32_t GetComponents() const { return m_components; }
    const std::string& GetKey() const { return m_key; }
    // The TextureProperties of the first slice that has one.
    static const NodeBase* FindTextureProperties(const ComposedTexture3D& node);

private:
    bool UploadSlice(NodeBase* slice, int32_t count, int32_t index, OpenGLRenderEngine& engine);

    SharedTextureHandle m_texture;
    std::string m_key;
    int32_t m_components = 0;
    int32_t m_sliceWidth = 0;
    int32_t m_sliceHeight = 0;
};

// The node's cache, made on first use unless the node failed validation, and updated; null without one.
ImageTextureRenderCacheOpenGL* UpdateImageTextureCache(const ImageTexture& node, OpenGLRenderEngine& engine);
PixelTextureRenderCacheOpenGL* UpdatePixelTextureCache(const PixelTexture& node, OpenGLRenderEngine& engine);

ImageCubeMapTextureRenderCacheOpenGL* UpdateImageCubeMapCache(const ImageCubeMapTexture& node,
                                                               OpenGLRenderEngine& engine);
ComposedCubeMapTextureRenderCacheOpenGL* UpdateComposedCubeMapCache(const ComposedCubeMapTexture& node,
                                                                    OpenGLRenderEngine& engine);

PixelTexture3DRenderCacheOpenGL* UpdatePixelTexture3DCache(const PixelTexture3D& node, OpenGLRenderEngine& engine);
ImageTexture3DRenderCacheOpenGL* UpdateImageTexture3DCache(const ImageTexture3D& node, OpenGLRenderEngine& engine);
ComposedTexture3DRenderCacheOpenGL* UpdateComposedTexture3DCache(const ComposedTexture3D& node,
                                                                 OpenGLRenderEngine& engine);

// The GL anisotropy limit: 1 without the extension.
int32_t MaxTextureAnisotropy();

} // namespace core
