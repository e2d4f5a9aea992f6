// PNG and JPEG decode of a 4096 x 4096 picture through our loaders, beside a plain decode loop of the
// same library in the same run: the ratio is the loaders' own cost (buffer rules, checks, conversions).
#include "image/JPEGLoader.h"
#include "image/PNGLoader.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 4096;

// A picture with smooth areas and detail, so neither codec meets a trivial stream.
std::vector<uint8_t> MakePicture() {
    // The cast comes first so the whole product is computed in size_t: 4096 * 4096 * 3 is 50331648
    // bytes.
    std::vector<uint8_t> rgb(static_cast<size_t>(kSide) * kSide * 3);
    // A fixed seed gives the same picture, and so the same decoding work, in each run.
    uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // A linear congruential step; unsigned overflow wraps by definition. Red takes bits 16
            // to 18 because the lowest bits of such a generator repeat after very few steps.
            noise = noise * 1103515245u + 12345u;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * kSide + x) * 3];
            // x / 16 reaches 255 and the noise adds up to 7, so near the right edge the sum can
            // pass 255 and the cast wraps it: 255 + 7 = 262 is stored as 6.
            p[0] = static_cast<uint8_t>(x / 16 + ((noise >> 16) & 7));
            p[1] = static_cast<uint8_t>(y / 16);
            p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
        }
    return rgb;
}

// Owns the two encoded files on disk: the constructor writes both from one picture and the
// destructor removes them. Get makes the single instance on its first call, which is why each
// benchmark calls it once before its loop; the files then serve all four and go when the program
// exits.
struct Files {
    std::string png;
    std::string jpeg;

    Files() {
        const std::string folder = std::filesystem::temp_directory_path().string();
        png = folder + "/kelvra-bench-decode.png";
        jpeg = folder + "/kelvra-bench-decode.jpg";
        const std::vector<uint8_t> rgb = MakePicture();
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kSide;
        image.height = kSide;
        image.format = PNG_FORMAT_RGB;
        // The zero after the path keeps the samples as they are, and the zero stride means rows
        // packed without gaps, as MakePicture lays them out.
        png_image_write_to_file(&image, png.c_str(), 0, rgb.data(), 0, nullptr);
        core::JPEGLoader writer(nullptr);
        writer.WriteImage(jpeg, rgb.data(), kSide, kSide, 90);
    }
    ~Files() {
        std::remove(png.c_str());
        std::remove(jpeg.c_str());
    }
    static const Files& Get() {
        static Files files;
        return files;
    }
};

void BM_PngLoader(benchmark::State& state) {
    Files::Get(); // made before the clock runs
    core::PNGLoader loader(nullptr);
    for (auto _ : state) {
        uint8_t* pixels = nullptr;
        int32_t width = 0, height = 0, format = 0, mips = 0;
        if (!loader.LoadImage(Files::Get().png, pixels, width, height, format, mips, 4))
            state.SkipWithError("the PNG did not load");
        benchmark::DoNotOptimize(pixels);
        // Freed inside the loop, so one picture at a time is held and the release is part of the
        // time, as it is for the unique_ptr in the library loops.
        loader.FreeImage(pixels);
    }
}
BENCHMARK(BM_PngLoader)->Unit(benchmark::kMillisecond);

// The floor for BM_PngLoader: opens the file anew in each iteration and decodes row by row into
// one buffer, with no conversion set up.
void BM_PngLibraryLoop(benchmark::State& state) {
    Files::Get(); // made before the clock runs
    for (auto _ : state) {
        FILE* file = std::fopen(Files::Get().png.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        // Plain new[] leaves the bytes uninitialised; std::make_unique would zero them first and
        // add that to the floor's time. For this RGB file a row is 4096 * 3 = 12288 bytes.
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * kSide]);
        for (int row = 0; row < kSide; ++row)
            png_read_row(png, pixels.get() + rowBytes * row, nullptr);
        benchmark::DoNotOptimize(pixels.get());
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
    }
}
BENCHMARK(BM_PngLibraryLoop)->Unit(benchmark::kMillisecond);

void BM_JpegLoader(benchmark::State& state) {
    Files::Get(); // made before the clock runs
    core::JPEGLoader loader(nullptr);
    for (auto _ : state) {
        uint8_t* pixels = nullptr;
        int32_t width = 0, height = 0, format = 0, mips = 0;
        if (!loader.LoadImage(Files::Get().jpeg, pixels, width, height, format, mips, 4))
            state.SkipWithError("the JPEG did not load");
        benchmark::DoNotOptimize(pixels);
        loader.FreeImage(pixels);
    }
}
BENCHMARK(BM_JpegLoader)->Unit(benchmark::kMillisecond);

void BM_JpegLibraryLoop(benchmark::State& state) {
    Files::Get(); // made before the clock runs
    for (auto _ : state) {
        FILE* file = std::fopen(Files::Get().jpeg.c_str(), "rb");
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        // The error manager has to be in place before jpeg_create_decompress, which already
        // reports failures through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // The output dimensions are final only after jpeg_start_decompress, so the buffer can't be
        // sized earlier.
        const size_t rowBytes = static_cast<size_t>(info.output_width) * info.output_components;
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * info.output_height]);
        // jpeg_read_scanlines advances output_scanline by the rows it delivered, so the counter
        // gives both the next row's place in the buffer and the end of the loop.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.get() + rowBytes * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
        std::fclose(file);
    }
}
BENCHMARK(BM_JpegLibraryLoop)->Unit(benchmark::kMillisecond);

} // namespace
