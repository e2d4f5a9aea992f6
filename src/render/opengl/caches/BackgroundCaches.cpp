#include "render/opengl/caches/BackgroundCaches.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "nodes/appearance/Background.h"
#include "nodes/appearance/TextureBackground.h"
#include "render/caches/BackgroundSphere.h"

namespace core {

void SphereBuffer::Release() {
    if (backend_ && !backendLife_.expired() && buffer_)
        backend_->Release(RenderBackend::Resource::Buffer, buffer_);
    buffer_ = 0;
    vertexCount_ = 0;
    colorOffset_ = 0;
}

void SphereBuffer::Upload(RenderBackend& backend, const BackgroundSphere& sphere) {
    Release();
    backend_ = &backend;
    backendLife_ = backend.LifeToken();
    ++uploads_;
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

template <class Cache> class BackgroundCacheGL : public Cache {
public:
    SphereBuffer skyBuffer;
    SphereBuffer groundBuffer;
};

template <class Node>
bool UpdateBackgroundSpheres(Node& node, RenderBackend& backend, BackgroundSpheres& out) {
    using Record = std::remove_pointer_t<decltype(node.GetRenderCache())>;
    using Cache = BackgroundCacheGL<Record>;
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<Cache>());
    auto& cache = static_cast<Cache&>(*node.GetRenderCache());
    const float opacity = 1.0f - std::clamp(node.GetTransparencyField().GetValue(), 0.0f, 1.0f);
    const auto& skyColors = node.GetSkyColorField().GetValue();
    // A sphere needs two colours and an angle; a single colour is drawn as a clear or a box.
    const bool skySphere = skyColors.size() >= 2 && !node.GetSkyAngleField().GetValue().empty();
    const bool ground = !node.GetGroundColorField().GetValue().empty();
    if (node.PrepareSky(opacity, 1.0f) && skySphere)
        cache.skyBuffer.Upload(backend, cache.sky);
    if (node.PrepareGround(opacity, 1.0f) && ground)
        cache.groundBuffer.Upload(backend, cache.ground);
    out = BackgroundSpheres{};
    out.opacity = opacity;
    out.sky = skySphere && cache.skyBuffer.VertexCount() > 0 ? &cache.skyBuffer : nullptr;
    out.ground = ground && cache.groundBuffer.VertexCount() > 0 ? &cache.groundBuffer : nullptr;
    if (!skyColors.empty()) {
        out.hasSkyColor = true;
        out.skyColor[0] = skyColors.front().r;
        out.skyColor[1] = skyColors.front().g;
        out.skyColor[2] = skyColors.front().b;
    }
    return true;
}

} // namespace

bool UpdateBackgroundCache(NodeBase& node, RenderBackend& backend, BackgroundSpheres& out) {
    if (auto* background = dynamic_cast<Background*>(&node))
        return UpdateBackgroundSpheres(*background, backend, out);
    if (auto* textured = dynamic_cast<TextureBackground*>(&node))
        return UpdateBackgroundSpheres(*textured, backend, out);
    return false;
}

} // namespace core
