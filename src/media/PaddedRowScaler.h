#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SwsContext;

namespace core {

// swscale's vector code converts a row in whole blocks of pixels. Where a row's stride leaves no room for
// the last block it leaves the row's last pixels unconverted, and where it has room it writes the whole
// block: past the last row of a buffer sized to the picture that is past the buffer, and with a bottom-up
// (negative) stride it is over the start of the row converted before. Rows are converted into scratch rows
// with room for a block after each, then copied out at the caller's size and strides.
class PaddedRowScaler {
public:
    // Room after each scratch row: a block of 64 pixels of four bytes.
    static constexpr size_t kRowRoom = 256;

    // Converts the `height` source rows into the planes of `pixelFormat` (an AVPixelFormat) at `out`, each
    // plane's rows `outStrides` bytes after the one before (negative: each above the one before), as wide
    // as `width` pixels need. True when every row was converted.
    bool Scale(SwsContext* scaler, const uint8_t* const source[], const int sourceStrides[], int width, int height,
               int pixelFormat, uint8_t* const out[4], const ptrdiff_t outStrides[4]);

private:
    std::vector<uint8_t> m_rows;
};

} // namespace core
