#include "render/opengl/caches/MeshBuffers.h"

#include <utility>
#include <vector>

namespace core {

void MeshBuffers::Release() {
    if (!backend_ || backendLife_.expired()) {
        vertices_ = indices_ = 0;
        return;
    }
    if (vertices_)
        backend_->Release(RenderBackend::Resource::Buffer, vertices_);
    if (indices_)
        backend_->Release(RenderBackend::Resource::Buffer, indices_);
    vertices_ = indices_ = 0;
}

void MeshBuffers::Upload(RenderBackend& backend, PackedGeometry packed) {
    Release();
    backend_ = &backend;
    backendLife_ = backend.LifeToken();
    ++uploads_;
    if (!packed.vertexBytes.empty())
        vertices_ = backend.CreateBuffer(packed.vertexBytes.data(), packed.vertexBytes.size());
    if (!packed.indexBytes.empty())
        indices_ = backend.CreateBuffer(packed.indexBytes.data(), packed.indexBytes.size());
    // A refused buffer draws nothing rather than something half made.
    if (!vertices_ || (!packed.indexBytes.empty() && !indices_))
        packed.ranges.clear();
    // Swapped out, not assigned `{}`: an empty list assigned keeps the capacity, and the layout would
    // hold a second copy of everything the driver holds.
    std::vector<uint8_t>().swap(packed.vertexBytes);
    std::vector<uint8_t>().swap(packed.indexBytes);
    layout_ = std::move(packed);
}

} // namespace core
