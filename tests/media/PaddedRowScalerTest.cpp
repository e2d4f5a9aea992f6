#include "media/PaddedRowScaler.h"
#include "media/SwscaleHeaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace core {
namespace {

constexpr uint8_t kGuard = 0xA5;

struct Source {
    uint8_t* planes[4] = {};
    int strides[4] = {};
    Source(AVPixelFormat format, int width, int height) {
        if (av_image_alloc(planes, strides, width, height, format, 64) < 0)
            return;
        uint32_t state = 12345;
        const int bytes = av_image_get_buffer_size(format, width, height, 64);
        for (int i = 0; i < bytes; ++i) {
            state = state * 1103515245u + 12345u;
            planes[0][i] = static_cast<uint8_t>(state >> 16);
        }
    }
    ~Source() { av_freep(&planes[0]); }
};

// Decoders' frame layouts into the packed layouts the readers keep: every row whole and the same as
// swscale gives with room to spare, nothing written past the picture or between its rows.
TEST(PaddedRowScalerTest, RowsAreWholeAndNothingOutsideThePictureIsWritten) {
    const struct {
        AVPixelFormat to;
        int flags;
        int pixelBytes;
        int rowAlignment;
        bool bottomUp;
    } targets[] = {
        {AV_PIX_FMT_BGRA, SWS_BILINEAR, 4, 1, false},
        {AV_PIX_FMT_BGR24, SWS_POINT, 3, 4, true},
        {AV_PIX_FMT_RGBA, SWS_POINT, 4, 1, false},
    };
    const AVPixelFormat sources[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_NV12, AV_PIX_FMT_YUYV422};
    PaddedRowScaler padded;
    for (const auto& target : targets)
        for (const AVPixelFormat from : sources)
            for (const int width : {1, 13, 17, 30, 33, 63})
                for (const int height : {2, 7}) {
                    SCOPED_TRACE(std::string(av_get_pix_fmt_name(from)) + " to " + av_get_pix_fmt_name(target.to) +
                                 ", " + std::to_string(width) + " x " + std::to_string(height));
                    Source source(from, width, height);
                    ASSERT_NE(source.planes[0], nullptr);
                    SwsContext* scaler =
                        sws_getContext(width, height, from, width, height, target.to, target.flags, nullptr, nullptr, nullptr);
                    ASSERT_NE(scaler, nullptr);
                    const size_t rowBytes = static_cast<size_t>(width) * target.pixelBytes;
                    const size_t stride = (rowBytes + target.rowAlignment - 1) / target.rowAlignment * target.rowAlignment;
                    // What swscale writes when every row has room to spare.
                    const size_t roomy = rowBytes + 1024;
                    std::vector<uint8_t> expected(roomy * height);
                    uint8_t* expectedPlanes[4] = {expected.data()};
                    const int expectedStrides[4] = {static_cast<int>(roomy)};
                    ASSERT_EQ(sws_scale(scaler, source.planes, source.strides, 0, height, expectedPlanes, expectedStrides),
                              height);

                    std::vector<uint8_t> out(stride * height + 512, kGuard);
                    uint8_t* first = target.bottomUp ? out.data() + stride * (height - 1) : out.data();
                    const ptrdiff_t step = target.bottomUp ? -static_cast<ptrdiff_t>(stride) : static_cast<ptrdiff_t>(stride);
                    uint8_t* const outPlanes[4] = {first};
                    const ptrdiff_t outStrides[4] = {step};
                    EXPECT_TRUE(padded.Scale(scaler, source.planes, source.strides, width, height, target.to, outPlanes,
                                             outStrides));
                    sws_freeContext(scaler);
                    int wrongRows = 0;
                    for (int row = 0; row < height; ++row)
                        wrongRows += std::memcmp(first + step * row, expected.data() + roomy * row, rowBytes) != 0;
                    EXPECT_EQ(wrongRows, 0);
                    size_t touched = 0;
                    for (int row = 0; row < height; ++row)
                        for (size_t i = rowBytes; i < stride; ++i)
                            touched += out[stride * row + i] != kGuard;
                    for (size_t i = stride * height; i < out.size(); ++i)
                        touched += out[i] != kGuard;
                    EXPECT_EQ(touched, 0u);
                }
}

} // namespace
} // namespace core
