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
    // Each block of bytes is let go as soon as the driver has its copy. Swapped out, not assigned `{}`:
    // an empty list assigned keeps its capacity, and the layout would hold a second copy of everything
    // the driver holds.
    if (!packed.vertexBytes.empty())
        vertices_ = backend.CreateBuffer(packed.vertexBytes.data(), packed.vertexBytes.size());
    std::vector<uint8_t>().swap(packed.vertexBytes);
    const bool wantsIndices = !packed.indexBytes.empty();
    if (wantsIndices)
        indices_ = backend.CreateBuffer(packed.indexBytes.data(), packed.indexBytes.size());
    std::vector<uint8_t>().swap(packed.indexBytes);
    // A refused buffer draws nothing rather than something half made.
    if (!vertices_ || (wantsIndices && !indices_))
        packed.ranges.clear();
    layout_ = std::move(packed);
}

} // namespace core
