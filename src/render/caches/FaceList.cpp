/*
 * Splits a coordIndex list into faces: `positions_` holds the kept corners and `faceStart_` the
 * bounds of each face in it, always one entry more than there are faces.
 */
#include "render/caches/FaceList.h"

namespace core {

FaceList::FaceList(std::span<const int32_t> coordIndex, size_t pointCount) {
    Assign(coordIndex, pointCount);
}

void FaceList::Assign(std::span<const int32_t> coordIndex, size_t pointCount) {
    positions_.clear();
    positions_.reserve(coordIndex.size());
    faceStart_.clear();
    faceStart_.push_back(0);
    bool runOpen = false;
    for (size_t p = 0; p < coordIndex.size(); ++p) {
        const int32_t v = coordIndex[p];
        if (v == -1) {
            faceStart_.push_back(static_cast<uint32_t>(positions_.size()));
            runOpen = false;
            continue;
        }
        // Set before the range check, so a final run whose entries are all dropped still counts as
        // a face.
        runOpen = true;
        if (v >= 0 && static_cast<size_t>(v) < pointCount)
            positions_.push_back(static_cast<int32_t>(p));
    }
    if (runOpen)
        faceStart_.push_back(static_cast<uint32_t>(positions_.size()));
}

size_t FaceList::TriangleCount() const {
    size_t count = 0;
    for (size_t f = 0; f < FaceCount(); ++f) {
        const size_t n = faceStart_[f + 1] - faceStart_[f];
        // The count is unsigned, so n - 2 would wrap for an empty or one-corner face.
        if (n >= 3)
            count += n - 2;
    }
    return count;
}

} // namespace core
