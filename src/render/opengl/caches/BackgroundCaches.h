#pragma once

#include <cstdint>
#include <memory>

#include "render/opengl/RenderBackend.h"

namespace core {

class BackgroundSphere;
class NodeBase;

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
};

// Makes the render cache of a Background or TextureBackground on its first use, rebuilds the spheres the
// node flagged since and uploads them. False for other nodes.
bool UpdateBackgroundCache(NodeBase& node, RenderBackend& backend, BackgroundSpheres& out);

} // namespace core
