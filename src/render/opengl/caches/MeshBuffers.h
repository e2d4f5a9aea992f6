#pragma once

#include <cstdint>
#include <memory>

#include "render/caches/PackedGeometry.h"
#include "render/opengl/RenderBackend.h"

namespace core {

// The buffers one geometry cache draws from: its packed arrays uploaded through the render backend as
// one vertex buffer (a block per stream) and, when shared vertices are drawn through indices, one index
// buffer. The layout stays for the drawing code; the bytes are dropped once uploaded. Old buffers go
// back to the backend's release queue, never freed here (nor handed back once the backend is gone).
class MeshBuffers {
public:
    MeshBuffers() = default;
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;
    ~MeshBuffers() { Release(); }

    void Upload(RenderBackend& backend, PackedGeometry packed);
    // Hands the buffers back; the next Upload makes new ones.
    void Release();

    RenderBackend::Handle Vertices() const { return vertices_; }
    RenderBackend::Handle Indices() const { return indices_; }
    const PackedGeometry& Layout() const { return layout_; }
    bool DrawsNothing() const { return layout_.ranges.empty(); }
    // How many times the arrays were built and uploaded.
    uint32_t UploadCount() const { return uploads_; }
    // Whether the buffers were made by this backend, which still lives.
    bool UploadedTo(const RenderBackend& backend) const { return backend_ == &backend && !backendLife_.expired(); }

private:
    RenderBackend* backend_ = nullptr;
    std::weak_ptr<const void> backendLife_;
    RenderBackend::Handle vertices_ = 0;
    RenderBackend::Handle indices_ = 0;
    PackedGeometry layout_;
    uint32_t uploads_ = 0;
};

} // namespace core
