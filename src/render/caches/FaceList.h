#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace core {

// The faces of a coordIndex list: runs between -1 terminators, a final run without one included, two
// adjacent terminators making an empty face. Faces keep their numbers whatever they hold (per-face
// colours and normals use them), but only corners that name an existing point are listed: an entry below
// -1 or past the points is dropped, so it never reaches a buffer.
class FaceList {
public:
    FaceList() = default;
    FaceList(std::span<const int32_t> coordIndex, size_t pointCount);
    // Lists the faces of another index, reusing this list's buffers.
    void Assign(std::span<const int32_t> coordIndex, size_t pointCount);

    size_t FaceCount() const { return faceStart_.size() - 1; }
    // The coordIndex positions of face f's corners, in order.
    std::span<const int32_t> Corners(size_t f) const {
        return std::span<const int32_t>(positions_).subspan(faceStart_[f], faceStart_[f + 1] - faceStart_[f]);
    }
    // Every kept corner position, face after face.
    const std::vector<int32_t>& Positions() const { return positions_; }
    size_t TriangleCount() const;

private:
    std::vector<int32_t> positions_;
    std::vector<uint32_t> faceStart_{0};
};

} // namespace core
