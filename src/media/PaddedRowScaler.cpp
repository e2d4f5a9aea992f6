#include "media/PaddedRowScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <climits>
#include <cstring>

namespace core {

bool PaddedRowScaler::Scale(SwsContext* scaler, const uint8_t* const source[], const int sourceStrides[],
                            int height, size_t rowBytes, uint8_t* out, ptrdiff_t outStride) {
    if (!scaler || height <= 0 || rowBytes == 0)
        return false;
    const size_t stride = (rowBytes + kRowRoom + 63) & ~size_t{63};
    if (stride > static_cast<size_t>(INT_MAX))
        return false;
    const size_t bytes = stride * static_cast<size_t>(height);
    if (m_rows.size() < bytes)
        m_rows.resize(bytes);
    uint8_t* planes[4] = {m_rows.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(stride), 0, 0, 0};
    if (sws_scale(scaler, source, sourceStrides, 0, height, planes, strides) != height)
        return false;
    for (int row = 0; row < height; ++row)
        std::memcpy(out + outStride * row, m_rows.data() + stride * static_cast<size_t>(row), rowBytes);
    return true;
}

} // namespace core
