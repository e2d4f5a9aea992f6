#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "render/opengl/RenderBackend.h"

namespace core {

class Background;
class Background2D;
class BackgroundSphere;
class NodeBase;
class UrlListFetch;

// One background sphere uploaded as a single vertex buffer: the positions (3 floats each) and right
// behind them the RGBA colours (4 floats each). The buffer goes back to the backend's release queue when
// replaced or dropped, never to a backend that is gone.
class SphereBuffer {
public:
    SphereBuffer() = default;
    SphereBuffer(const SphereBuffer&) = delete;
    SphereBuffer& operator=(const SphereBuffer&) = delete;
    ~SphereBuffer() { Release(); }

    void Upload(RenderBackend& backend, const BackgroundSphere& sphere);
    void Release();

    RenderBackend::Handle Buffer() const { return buffer_; }
    uint32_t ColorOffset() const { return colorOffset_; }
    int32_t VertexCount() const { return vertexCount_; }
    uint32_t UploadCount() const { return uploads_; }

private:
    RenderBackend* backend_ = nullptr;
    std::weak_ptr<const void> backendLife_;
    RenderBackend::Handle buffer_ = 0;
    uint32_t colorOffset_ = 0;
    int32_t vertexCount_ = 0;
    uint32_t uploads_ = 0;
};

// What the drawing code needs of a Background's or TextureBackground's cache.
struct BackgroundSpheres {
    // Null when the background has no sphere of that kind (one sky colour, no ground colour).
    const SphereBuffer* sky = nullptr;
    const SphereBuffer* ground = nullptr;
    // The first sky colour stands for the whole sky when there is no sky sphere.
    bool hasSkyColor = false;
    float skyColor[3] = {0, 0, 0};
    float opacity = 1;
    // A Background's side textures in the order back, bottom, front, left, right, top; 0 where a side
    // has none (no url, or none of its urls loaded).
    std::array<RenderBackend::Handle, 6> faces{};
};

// Loads one side of a Background (its index in the order above) into a texture of the backend; 0 when
// nothing loads. The drawing code supplies it: loading needs the engine's decoders and upload. While one
// of the side's files is still downloading it answers 0 with `pending` set, and the next call for that
// side goes on with the same `fetch`.
using BackgroundFaceLoader =
    std::function<RenderBackend::Handle(Background& node, int side, UrlListFetch& fetch, bool& pending)>;

// Makes the render cache of a Background or TextureBackground on its first use, rebuilds the spheres the
// node flagged since and uploads them. With a loader, a Background's sides whose url lists changed (all of
// them at first) are loaded again; a side that fails stays empty until its urls change, and a side whose
// file is on its way is tried again at the next update. False for other nodes.
bool UpdateBackgroundCache(NodeBase& node, RenderBackend& backend, BackgroundSpheres& out,
                           const BackgroundFaceLoader* loadFace = nullptr);

// Loads a Background2D's image into a texture of the backend; 0 when nothing loads; 0 with `pending` set
// while a file is still downloading (the next call goes on with the same `fetch`).
using Background2DImageLoader =
    std::function<RenderBackend::Handle(Background2D& node, UrlListFetch& fetch, bool& pending)>;

// Makes the render cache of a Background2D on its first use and loads its image again when its url list
// changed (or the backend is new); an image that fails stays away until the urls change, one on its way
// is tried again at the next update. The texture, 0 without one.
RenderBackend::Handle UpdateBackground2DCache(Background2D& node, RenderBackend& backend,
                                              const Background2DImageLoader& loadImage);

// How many times the node's sides were loaded (one count per side loaded), 0 without a cache.
uint32_t BackgroundFaceLoadCount(const NodeBase& node);

} // namespace core
