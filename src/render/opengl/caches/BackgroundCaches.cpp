/*
 * Keeps the GL side of the background nodes up to date: the colour spheres of a Background or
 * TextureBackground, a Background's six side textures and a Background2D's image. The records hang
 * on the nodes as their render caches and are made at the first update. An update uploads what the
 * node flagged, carries on outstanding image loads and hands out handles or pointers into the
 * cache, which hold no longer than that cache. Handles are stored with the backend that made them
 * and its life token, so they go back to a living owner or are forgotten.
 */
#include "render/opengl/caches/BackgroundCaches.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "core/module/UrlListFetch.h"
#include "nodes/appearance/Background.h"
#include "nodes/appearance/TextureBackground.h"
#include "nodes/structure/Background2D.h"
#include "render/caches/BackgroundSphere.h"

namespace core {

// The token is tested before backend_ is used, since the pointer dangles once the backend is gone.
// Zeroing the fields makes a second call do nothing.
void SphereBuffer::Release() {
    if (backend_ && !backendLife_.expired() && buffer_)
        backend_->Release(RenderBackend::Resource::Buffer, buffer_);
    buffer_ = 0;
    vertexCount_ = 0;
    colorOffset_ = 0;
}

// Three vertices give 9 position floats and 12 colour floats, 84 bytes together, with the colours
// starting at byte 36. With no vertices, or when the backend gives no buffer, the count and offset
// stay at the 0 that Release left.
void SphereBuffer::Upload(RenderBackend& backend, const BackgroundSphere& sphere) {
    // The old buffer must go before backend_ is replaced, or it would be handed to a backend that
    // did not make it.
    Release();
    backend_ = &backend;
    backendLife_ = backend.LifeToken();
    ++uploads_;
    // The shorter list decides, so no vertex goes without a colour.
    const size_t count = std::min(sphere.vertices.size(), sphere.colors.size());
    if (count == 0)
        return;
    std::vector<float> bytes;
    bytes.reserve(count * 7);
    for (size_t i = 0; i < count; ++i) {
        const Vec3<float>& p = sphere.vertices[i];
        bytes.insert(bytes.end(), {p.x, p.y, p.z});
    }
    for (size_t i = 0; i < count; ++i) {
        const Color4<float>& c = sphere.colors[i];
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    }
    buffer_ = backend.CreateBuffer(bytes.data(), bytes.size() * sizeof(float));
    if (!buffer_)
        return;
    vertexCount_ = static_cast<int32_t>(count);
    colorOffset_ = static_cast<uint32_t>(count * 3 * sizeof(float));
}

namespace {

// Adds the GL handles to the node's own cache record, so the flags the node raises and the handles
// they concern live in one object. The two sphere buffers release themselves.
template <class Cache> class BackgroundCacheGL : public Cache {
public:
    ~BackgroundCacheGL() override { ReleaseFaces(); }

    void ReleaseFaces() {
        for (RenderBackend::Handle& face : faces) {
            if (face && faceBackend && !faceBackendLife.expired())
                faceBackend->Release(RenderBackend::Resource::Texture, face);
            face = 0;
        }
    }

    SphereBuffer skyBuffer;
    SphereBuffer groundBuffer;
    std::array<RenderBackend::Handle, 6> faces{};
    // The sides whose files are still downloading, and the walks over their url lists.
    std::array<bool, 6> pending{};
    std::array<UrlListFetch, 6> fetches;
    RenderBackend* faceBackend = nullptr;
    std::weak_ptr<const void> faceBackendLife;
    // Counts finished loads, failed ones included; a side still waiting is not counted.
    uint32_t faceLoads = 0;
};

// The sides of a Background whose urls changed, loaded again; textures of a backend that is gone are
// forgotten (they died with its context) and every side loads anew.
template <class Cache>
void UpdateBackgroundFaces(Background& node, Cache& cache, RenderBackend& backend,
                           const BackgroundFaceLoader& loadFace) {
    // A weak_ptr that was never set counts as expired, so the first update comes through here too
    // and flags the six sides. The token is tested beside the address, since a new backend may lie
    // where a dead one was.
    if (cache.faceBackend != &backend || cache.faceBackendLife.expired()) {
        if (cache.faceBackendLife.expired())
            cache.faces.fill(0);
        else
            cache.ReleaseFaces();
        cache.faceBackend = &backend;
        cache.faceBackendLife = backend.LifeToken();
        cache.reload.fill(1);
    }
    for (size_t side = 0; side < cache.faces.size(); ++side) {
        if (cache.reload[side]) {
            // New urls: a walk over the old ones is given up.
            cache.reload[side] = 0;
            cache.fetches[side].Reset();
            cache.pending[side] = true;
            if (cache.faces[side])
                backend.Release(RenderBackend::Resource::Texture, cache.faces[side]);
            cache.faces[side] = 0;
        }
        if (!cache.pending[side])
            continue;
        bool waiting = false;
        // Runs at once for a side just flagged, and again at later updates while the loader
        // reports waiting.
        cache.faces[side] = loadFace(node, static_cast<int>(side), cache.fetches[side], waiting);
        cache.pending[side] = waiting;
        if (!waiting)
            ++cache.faceLoads;
    }
}

template <class Node>
bool UpdateBackgroundSpheres(Node& node, RenderBackend& backend, BackgroundSpheres& out,
                             const BackgroundFaceLoader* loadFace) {
    using Record = std::remove_pointer_t<decltype(node.GetRenderCache())>;
    using Cache = BackgroundCacheGL<Record>;
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<Cache>());
    auto& cache = static_cast<Cache&>(*node.GetRenderCache());
    // A transparency of 0.25 gives opacity 0.75; 1.5 is clamped to 1 and gives 0.
    const float opacity = 1.0f - std::clamp(node.GetTransparencyField().GetValue(), 0.0f, 1.0f);
    const auto& skyColors = node.GetSkyColorField().GetValue();
    // A sphere needs two colours and an angle; a single colour is drawn as a clear or a box.
    const bool skySphere = skyColors.size() >= 2 && !node.GetSkyAngleField().GetValue().empty();
    const bool ground = !node.GetGroundColorField().GetValue().empty();
    // PrepareSky stands left of the && so that it runs even when no sphere is wanted.
    if (node.PrepareSky(opacity, 1.0f) && skySphere)
        cache.skyBuffer.Upload(backend, cache.sky);
    if (node.PrepareGround(opacity, 1.0f) && ground)
        cache.groundBuffer.Upload(backend, cache.ground);
    out = BackgroundSpheres{};
    out.opacity = opacity;
    // A sphere that is wanted but has no uploaded vertices is handed out as null.
    out.sky = skySphere && cache.skyBuffer.VertexCount() > 0 ? &cache.skyBuffer : nullptr;
    out.ground = ground && cache.groundBuffer.VertexCount() > 0 ? &cache.groundBuffer : nullptr;
    if (!skyColors.empty()) {
        out.hasSkyColor = true;
        out.skyColor[0] = skyColors.front().r;
        out.skyColor[1] = skyColors.front().g;
        out.skyColor[2] = skyColors.front().b;
    }
    if constexpr (std::is_same_v<Node, Background>) {
        // Without a loader the reload flags stay raised and the textures of earlier updates are
        // handed out.
        if (loadFace)
            UpdateBackgroundFaces(node, cache, backend, *loadFace);
        out.faces = cache.faces;
    }
    return true;
}

// A Background2D's one image, given back to the backend that made it while that backend lives.
class Background2DCacheGL : public Background2DRenderCache {
public:
    ~Background2DCacheGL() override { ReleaseTexture(); }

    void ReleaseTexture() {
        if (texture && backend && !backendLife.expired())
            backend->Release(RenderBackend::Resource::Texture, texture);
        texture = 0;
    }

    RenderBackend::Handle texture = 0;
    RenderBackend* backend = nullptr;
    std::weak_ptr<const void> backendLife;
    // Whether the image's file is still downloading, and the walk over the url list.
    bool pending = false;
    UrlListFetch fetch;
};

// The dynamic_cast gives null for a node without a cache as well as for a cache of another class,
// and either counts as 0.
template <class Node> uint32_t FaceLoadsOf(const Node& node) {
    using Record = std::remove_cv_t<std::remove_pointer_t<decltype(node.GetRenderCache())>>;
    const auto* cache = dynamic_cast<const BackgroundCacheGL<Record>*>(node.GetRenderCache());
    return cache ? cache->faceLoads : 0;
}

} // namespace

bool UpdateBackgroundCache(NodeBase& node, RenderBackend& backend, BackgroundSpheres& out,
                           const BackgroundFaceLoader* loadFace) {
    if (auto* background = dynamic_cast<Background*>(&node))
        return UpdateBackgroundSpheres(*background, backend, out, loadFace);
    if (auto* textured = dynamic_cast<TextureBackground*>(&node))
        return UpdateBackgroundSpheres(*textured, backend, out, loadFace);
    return false;
}

RenderBackend::Handle UpdateBackground2DCache(Background2D& node, RenderBackend& backend,
                                              const Background2DImageLoader& loadImage) {
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<Background2DCacheGL>());
    auto* cache = dynamic_cast<Background2DCacheGL*>(node.GetRenderCache());
    if (!cache)
        return 0;
    if (cache->backend != &backend || cache->backendLife.expired()) {
        // A texture of a backend that is gone died with its context.
        if (cache->backendLife.expired())
            cache->texture = 0;
        cache->ReleaseTexture();
        cache->backend = &backend;
        cache->backendLife = backend.LifeToken();
        cache->reload = true;
    }
    if (cache->reload) {
        cache->reload = false;
        // Dropping the texture before the load means 0 is answered while the new file downloads,
        // not the old image.
        cache->ReleaseTexture();
        cache->fetch.Reset();
        cache->pending = true;
    }
    // Once nothing is pending the loader is left alone, and the result of the earlier load is
    // answered.
    if (cache->pending)
        cache->texture = loadImage(node, cache->fetch, cache->pending);
    return cache->texture;
}

uint32_t BackgroundFaceLoadCount(const NodeBase& node) {
    if (const auto* background = dynamic_cast<const Background*>(&node))
        return FaceLoadsOf(*background);
    return 0;
}

} // namespace core
