/*
 * Helpers for tests that compare drawn pixels. Two functions write tiny PNGs of known colours, and
 * a class writes a world into its own temporary folder, has TakeSnapshot draw it to a PNG, and
 * decodes that file into rows in memory. Pixels can be looked up once Render or Load has returned
 * true; each successful read replaces the rows of the one before. The folder lives as long as the
 * object.
 */
#pragma once

#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/Snapshot.h"
#include "render/opengl/GLTestSupport.h"

namespace kelvra_snapshot_test {

using Rgb = std::array<unsigned char, 3>;

// A 4 x 4 RGB PNG whose upper two rows are `top` and lower two rows `bottom`.
inline void WriteTwoBandPng(const std::string& path, const Rgb& top, const Rgb& bottom) {
    FILE* file = std::fopen(path.c_str(), "wb");
    // On failure this returns from the helper alone; the calling test goes on with a failure
    // recorded.
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with a non-zero value, which skips the writing
    // and falls through to the cleanup below.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // The header must be written before any row. At 4 pixels of three 8-bit samples, each row
        // below has to supply 12 bytes.
        png_set_IHDR(png, info, 4, 4, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < 4; ++y) {
            std::vector<unsigned char> row;
            for (int x = 0; x < 4; ++x)
                row.insert(row.end(), (y < 2 ? top : bottom).begin(), (y < 2 ? top : bottom).end());
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// A 4 x 4 RGB PNG of one colour.
inline void WriteSolidPng(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
    WriteTwoBandPng(path, {r, g, b}, {r, g, b});
}

// A world written to a file and drawn through the player's snapshot path, read back as rows of RGB
// pixels, top row first.
class SnapshotPixels {
public:
    // The process id keeps test programs running side by side apart, and the tag separates objects
    // within one process. Two live objects with the same tag would share a folder, and the first
    // one destroyed would delete it for both.
    explicit SnapshotPixels(const std::string& tag)
        : m_folder(std::filesystem::temp_directory_path() /
                   ("kelvra_pixels_" + std::to_string(::getpid()) + "_" + tag)) {
        std::filesystem::create_directories(m_folder);
    }
    ~SnapshotPixels() {
        // The overload with an error code does not throw on a file system error, which matters
        // because an exception leaving a destructor ends the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A copy would name the same folder, and its destructor would remove the files under the
    // original.
    SnapshotPixels(const SnapshotPixels&) = delete;
    SnapshotPixels& operator=(const SnapshotPixels&) = delete;

    // Renders the world text at width x height; false with the log when it fails.
    bool Render(const std::string& world, int width, int height, std::string& log) {
        const std::string file = (m_folder / "world.wrl").string();
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // TakeSnapshot opens the file.
        std::ofstream(file) << world;
        worldload::SnapshotOptions options;
        options.url = file;
        options.outputPath = (m_folder / "out.png").string();
        options.width = width;
        options.height = height;
        options.seconds = 0.05;
        if (worldload::TakeSnapshot(options, log) != worldload::SnapshotResult::Written)
            return false;
        return Read(options.outputPath);
    }

    // Reads a PNG written elsewhere (a snapshot taken with options of the test's own).
    bool Load(const std::string& path) { return Read(path); }

    // Pixel x starts at byte x * 3, so x = 2 reads bytes 6, 7 and 8. Both lookups use at(), so a
    // position outside the picture, or a call before anything was read, throws std::out_of_range.
    std::array<int, 3> At(int x, int y) const {
        const auto& row = m_rows.at(static_cast<size_t>(y));
        const size_t i = static_cast<size_t>(x) * 3;
        return {row.at(i), row.at(i + 1), row.at(i + 2)};
    }
    const std::filesystem::path& Folder() const { return m_folder; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    bool Read(const std::string& path) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return false;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Set after the last row is decoded, so an error jump from libpng leaves it false.
        bool ok = false;
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_read_info(png, info);
            m_width = static_cast<int>(png_get_image_width(png, info));
            m_height = static_cast<int>(png_get_image_height(png, info));
            // The row length comes from libpng, not from width * 3, so files with other pixel
            // formats also fit their buffers before the colour type check rejects them.
            m_rows.assign(static_cast<size_t>(m_height),
                          std::vector<unsigned char>(png_get_rowbytes(png, info)));
            for (auto& row : m_rows)
                png_read_row(png, row.data(), nullptr);
            ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB;
        }
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return ok;
    }

    std::filesystem::path m_folder;
    std::vector<std::vector<unsigned char>> m_rows;
    int m_width = 0;
    int m_height = 0;
};

} // namespace kelvra_snapshot_test
