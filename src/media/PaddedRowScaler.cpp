/*
 * Converts a picture through scratch memory in three passes: it measures and checks the planes,
 * lets swscale write into roomy scratch rows, then copies the used bytes of each row to the
 * caller. The scratch memory is a member reused from call to call, so one object must not convert
 * two pictures at once.
 */
#include "media/PaddedRowScaler.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <climits>
#include <cstring>

namespace core {

bool PaddedRowScaler::Scale(SwsContext* scaler, const uint8_t* const source[], const int sourceStrides[], int width,
                            int height, int pixelFormat, uint8_t* const out[4], const ptrdiff_t outStrides[4]) {
    const auto layout = static_cast<AVPixelFormat>(pixelFormat);
    const AVPixFmtDescriptor* description = av_pix_fmt_desc_get(layout);
    const int planeCount = av_pix_fmt_count_planes(layout);
    if (!scaler || !description || planeCount <= 0 || planeCount > 4 || width <= 0 || height <= 0)
        return false;
    size_t rowBytes[4] = {}, strides[4] = {}, rows[4] = {}, starts[4] = {};
    size_t total = 0;
    for (int plane = 0; plane < planeCount; ++plane) {
        const int bytes = av_image_get_linesize(layout, width, plane);
        if (bytes <= 0 || !out[plane])
            return false;
        rowBytes[plane] = static_cast<size_t>(bytes);
        // Adds the spare room, then rounds up to a multiple of 64: a 400-byte row needs 656 bytes
        // and gets 704.
        strides[plane] = (rowBytes[plane] + kRowRoom + 63) & ~size_t{63};
        // swscale takes its strides as int.
        if (strides[plane] > static_cast<size_t>(INT_MAX))
            return false;
        // The colour planes of a subsampled layout have fewer rows, rounded up.
        const bool colour = plane == 1 || plane == 2;
        // Negating before and after the shift rounds up: 5 rows halved give 3, where a plain shift
        // would give 2 and lose the last colour row.
        rows[plane] = colour ? static_cast<size_t>(-((-height) >> description->log2_chroma_h))
                             : static_cast<size_t>(height);
        starts[plane] = total;
        total += strides[plane] * rows[plane];
    }
    // Grows only, and may move the memory, so the plane pointers are taken afterwards.
    if (m_rows.size() < total)
        m_rows.resize(total);
    uint8_t* planes[4] = {};
    int planeStrides[4] = {};
    for (int plane = 0; plane < planeCount; ++plane) {
        planes[plane] = m_rows.data() + starts[plane];
        planeStrides[plane] = static_cast<int>(strides[plane]);
    }
    if (sws_scale(scaler, source, sourceStrides, 0, height, planes, planeStrides) != height)
        return false;
    // Reached only after a full conversion, so a failure leaves the caller's picture untouched.
    for (int plane = 0; plane < planeCount; ++plane)
        for (size_t row = 0; row < rows[plane]; ++row)
            std::memcpy(out[plane] + outStrides[plane] * static_cast<ptrdiff_t>(row),
                        planes[plane] + strides[plane] * row, rowBytes[plane]);
    return true;
}

} // namespace core
