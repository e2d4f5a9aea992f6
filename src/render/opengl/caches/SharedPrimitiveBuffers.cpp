#include "render/opengl/caches/SharedPrimitiveBuffers.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "render/caches/PackedGeometry.h"
#include "render/opengl/caches/MeshBuffers.h"

namespace core {

namespace {

// The numbers compare by their bits: a NaN size is a key like any other, and the ordering stays strict.
struct PrimitiveTableKey {
    const RenderBackend* backend;
    int nodeType;
    std::array<uint32_t, 4> bits;

    bool operator<(const PrimitiveTableKey& other) const {
        return std::tie(backend, nodeType, bits) < std::tie(other.backend, other.nodeType, other.bits);
    }
};

class PrimitiveBufferTable {
public:
    std::shared_ptr<const MeshBuffers> Find(RenderBackend& backend, const PrimitiveKey& key,
                                            const std::function<GeometryArrays()>& build) {
        PrimitiveTableKey tableKey{&backend, key.nodeType, {}};
        std::memcpy(tableKey.bits.data(), key.numbers.data(), sizeof tableKey.bits);
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::weak_ptr<MeshBuffers>& entry = m_entries[tableKey];
        // A backend made where a gone one stood has the same address but none of its buffers.
        if (std::shared_ptr<MeshBuffers> shared = entry.lock(); shared && shared->UploadedTo(backend))
            return shared;
        auto buffers = std::make_shared<MeshBuffers>();
        buffers->Upload(backend, PackedGeometry::Pack(build()));
        // A refused upload is not handed on: the next equal primitive tries again.
        entry = buffers->Vertices() ? buffers : std::weak_ptr<MeshBuffers>();
        SweepIfGrown();
        return buffers;
    }

private:
    // Entries whose buffers every node let go stay until the table has doubled since the last sweep, so a
    // primitive resized every frame leaves a bounded table at a constant cost per lookup.
    void SweepIfGrown() {
        if (m_entries.size() < 2 * m_sizeAfterSweep + 64)
            return;
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = it->second.expired() ? m_entries.erase(it) : std::next(it);
        m_sizeAfterSweep = m_entries.size();
    }

    std::mutex m_mutex;
    std::map<PrimitiveTableKey, std::weak_ptr<MeshBuffers>> m_entries;
    size_t m_sizeAfterSweep = 0;
};

} // namespace

std::shared_ptr<const MeshBuffers> SharedPrimitiveBuffers(RenderBackend& backend, const PrimitiveKey& key,
                                                          const std::function<GeometryArrays()>& build) {
    static PrimitiveBufferTable table;
    return table.Find(backend, key, build);
}

} // namespace core
