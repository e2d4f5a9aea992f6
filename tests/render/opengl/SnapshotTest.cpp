/*
 * Drives TakeSnapshot from world files to finished PNGs and checks the pixels that come out. The
 * fixture gives each test a temporary folder with a simple box world and skips when there is no X
 * display. Tests fill in SnapshotOptions, take the snapshot, then decode the output with one of
 * two PNG readers: one returns the size and top row, the other all rows. The last test exercises
 * the PNG writer alone and so does not use the fixture.
 */
#include "driver/Snapshot.h"

#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "media/video/AVIEncoder.h"
#include "render/opengl/GLTestSupport.h"

namespace worldload {
namespace {

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown is still called, then with an
        // empty folder path.
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
        // The process id and test name keep tests that run at the same time out of each other's
        // files.
        folder = std::filesystem::temp_directory_path() /
                 ("kelvra_snapshot_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        world = (folder / "box.wrl").string();
        std::ofstream(world) << "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
    }
    void TearDown() override {
        // Collects a removal error instead of throwing, so a leftover file does not fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::string world;
};

// Width, height and the first pixel of a written RGB PNG.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& firstRow) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    // An error inside libpng jumps back here with a non-zero value; ok is then still false and
    // both the structs and the file are released below.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        width = static_cast<int>(png_get_image_width(png, info));
        height = static_cast<int>(png_get_image_height(png, info));
        firstRow.resize(png_get_rowbytes(png, info));
        // Only the top row is decoded, which is enough for the callers; libpng allows the read
        // struct to be destroyed before the rest of the image is read.
        png_read_row(png, firstRow.data(), nullptr);
        ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

TEST_F(SnapshotTest, WritesTheFrameAtTheAskedSize) {
    SnapshotOptions options;
    options.url = world;
    options.outputPath = (folder / "out.png").string();
    options.width = 32;
    options.height = 24;
    options.seconds = 0.1;
    std::string log;
    ASSERT_EQ(SnapshotResult::Written, TakeSnapshot(options, log)) << log;
    int width = 0, height = 0;
    std::vector<unsigned char> row;
    ASSERT_TRUE(ReadPng(options.outputPath, width, height, row));
    EXPECT_EQ(32, width);
    EXPECT_EQ(24, height);
    // 32 pixels of three bytes make 96, which also shows that the file has 8-bit samples and no
    // alpha channel.
    EXPECT_EQ(32u * 3, row.size());
}

TEST_F(SnapshotTest, FailuresHaveTheirOwnResults) {
    SnapshotOptions options;
    options.url = (folder / "missing.wrl").string();
    options.outputPath = (folder / "out.png").string();
    options.width = 8;
    options.height = 8;
    std::string log;
    EXPECT_EQ(SnapshotResult::LoadFailed, TakeSnapshot(options, log));
    EXPECT_NE(std::string::npos, log.find("load failed: "));
    // A load failure must come before any output is created, so that nobody takes an empty file
    // for a picture.
    EXPECT_FALSE(std::filesystem::exists(options.outputPath));

    // A folder where the file should go cannot be written, and leaves nothing behind.
    options.url = world;
    options.outputPath = folder.string();
    // Cleared so that the message found below can only come from the second attempt.
    log.clear();
    EXPECT_EQ(SnapshotResult::WriteFailed, TakeSnapshot(options, log));
    EXPECT_NE(std::string::npos, log.find("Cannot write"));
}

// Every row of a written RGB PNG, top row first.
bool ReadPngRows(const std::string& path, int& width, int& height, std::vector<std::vector<unsigned char>>& rows) {
    // A false result can leave width, height and rows partly filled, so callers must check it
    // before using them.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        width = static_cast<int>(png_get_image_width(png, info));
        height = static_cast<int>(png_get_image_height(png, info));
        rows.assign(static_cast<size_t>(height), std::vector<unsigned char>(png_get_rowbytes(png, info)));
        for (auto& row : rows)
            png_read_row(png, row.data(), nullptr);
        // Evaluated after all rows are in, so true means a complete RGB image; a palette or RGBA
        // file gives false even though it was decoded.
        ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

// The whole path from the file to the pixels: walk, scene drawing, render visitor and geometry cache.
TEST_F(SnapshotTest, ALitBoxDrawsOverTheBackground) {
    struct Case {
        const char* name;
        const char* file;
        std::string world;
    };
    // The same lit box from a viewpoint 10 back in each classic encoding: each must start at its viewpoint.
    const std::string litBox =
        "Viewpoint { position 0 0 10 } Background { skyColor 0 0 1 } DirectionalLight { direction 0 0 -1 }\n"
        "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } geometry Box { size 4 4 4 } }\n";
    // The first case turns the headlight off, leaving the directional light as its light source;
    // the face set has no light node and relies on the headlight. In the litBox cases the front
    // face is 8 from the viewer and reaches 2 up from the middle: 2 / 8 = 0.25 against tan(0.785 /
    // 2) = 0.41 at the frame's edge. The box thus covers the centre and leaves the corners to the
    // background.
    const Case cases[] = {
        {"viewpoint and directional light", "lit.wrl",
         "#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\nViewpoint { position 0 0 6 }\n"
         "Background { skyColor 0 0 1 }\nDirectionalLight { direction 0 0 -1 }\n"
         "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } geometry Box {} }\n"},
        {"headlight, face set", "lit.wrl",
         "#VRML V2.0 utf8\nViewpoint { position 0 0 6 }\nBackground { skyColor 0 0 1 }\n"
         "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
         "  geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] }\n"
         "    coordIndex [0 1 2 3 -1] } }\n"},
        {"classic VRML", "box.wrl", "#VRML V2.0 utf8\n" + litBox},
        {"classic X3D", "box.x3dv", "#X3D V3.0 utf8\nPROFILE Interchange\n" + litBox},
        {"X3D XML", "box.x3d",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" version=\"3.0\"><Scene>\n"
         "<Viewpoint position=\"0 0 10\"/><Background skyColor=\"0 0 1\"/><DirectionalLight direction=\"0 0 -1\"/>\n"
         "<Shape><Appearance><Material diffuseColor=\"1 0 0\"/></Appearance><Box size=\"4 4 4\"/></Shape>\n"
         "</Scene></X3D>\n"},
        // No viewpoint: the default view looks at the box from outside and the headlight lights it.
        {"no viewpoint, headlight only", "bare.wrl",
         "#VRML V2.0 utf8\nBackground { skyColor 0 0 1 }\n"
         "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } geometry Box { size 4 4 4 } }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases that share a name overwrite each other's world file, and all of them overwrite
        // lit.png. The ASSERT on the result stops the test before a picture from an earlier case
        // could be read as the current one.
        const std::string file = (folder / c.file).string();
        std::ofstream(file) << c.world;
        SnapshotOptions options;
        options.url = file;
        options.outputPath = (folder / "lit.png").string();
        options.width = 64;
        options.height = 48;
        options.seconds = 0.05;
        std::string log;
        ASSERT_EQ(SnapshotResult::Written, TakeSnapshot(options, log)) << log;
        int width = 0, height = 0;
        std::vector<std::vector<unsigned char>> rows;
        ASSERT_TRUE(ReadPngRows(options.outputPath, width, height, rows));
        // Row 24 of 48 and column 32 of 64 is the middle of the frame; three bytes per pixel put
        // it at offset 96.
        const unsigned char* centre = &rows[24][32 * 3];
        // Lighting changes how bright the red is, so it is held to a lower bound, while green and
        // blue must stay near zero.
        EXPECT_GT(centre[0], 100) << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
        EXPECT_LT(centre[1], 40);
        EXPECT_LT(centre[2], 40);
        // The corner shows sky: pure blue, with no light falling on it. It fails if the box fills
        // the frame or the background is not drawn.
        const unsigned char* corner = &rows[0][0];
        EXPECT_EQ(0, corner[0]);
        EXPECT_EQ(0, corner[1]);
        EXPECT_GT(corner[2], 240);
    }
}

// Each step runs the world as the player's frame does, so a clock-driven animation is where it is at that time.
TEST_F(SnapshotTest, TheTimeShowsTheAnimationAtThatTime) {
    // The first frame's time starts a 2 s run that holds the box off to the left, in the middle from
    // 0.8 s to 1.2 s, then off to the right.
    const std::string file = (folder / "moving.wrl").string();
    // LOADED sends its time on the first frame, which becomes the start time of RUN; a TimeSensor
    // ignores set_startTime while it is active, so the later events of LOADED do not restart the
    // run. Each fraction then moves BOX through PATH. The repeated keys 0.4 and 0.6 make the
    // position jump instead of sliding. BOX begins 100 up, out of view, so it is not seen until
    // PATH has placed it, and its emissive red does not depend on any light.
    std::ofstream(file)
        << "#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\nBackground { skyColor 0 0 1 }\n"
           "DEF LOADED TimeSensor { cycleInterval 1000 loop TRUE }\nDEF RUN TimeSensor { cycleInterval 2 }\n"
           "DEF PATH PositionInterpolator { key [0 0.4 0.4 0.6 0.6 1]\n"
           "  keyValue [-100 0 0, -100 0 0, 0 0 0, 0 0 0, 100 0 0, 100 0 0] }\n"
           "DEF BOX Transform { translation 0 100 0 children Shape { appearance Appearance {\n"
           "  material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 4 4 4 } } }\n"
           "ROUTE LOADED.time TO RUN.set_startTime\nROUTE RUN.fraction_changed TO PATH.set_fraction\n"
           "ROUTE PATH.value_changed TO BOX.set_translation\n";
    // Over the 2 s cycle, 0.5 s is fraction 0.25 with x at -100, 1.0 s is 0.5 with x at 0, and 1.5
    // s is 0.75 with x at 100. The times stay clear of the jumps at 0.8 s and 1.2 s, so a small
    // shift in the clock does not change the answer.
    const struct {
        double seconds;
        bool boxInTheMiddle;
    } cases[] = {{0.0, false}, {0.5, false}, {1.0, true}, {1.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        SnapshotOptions options;
        options.url = file;
        options.outputPath = (folder / "moving.png").string();
        options.width = 32;
        options.height = 24;
        options.seconds = c.seconds;
        std::string log;
        ASSERT_EQ(SnapshotResult::Written, TakeSnapshot(options, log)) << log;
        int width = 0, height = 0;
        std::vector<std::vector<unsigned char>> rows;
        ASSERT_TRUE(ReadPngRows(options.outputPath, width, height, rows));
        const unsigned char* centre = &rows[12][16 * 3];
        // Comparing with the flag checks both directions: red must be there at 1.0 s and must be
        // missing at the other times.
        EXPECT_EQ(c.boxInTheMiddle, centre[0] > 200 && centre[2] < 40)
            << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
    }
}

// A picture or a movie opened directly shows as in the player: the picture at its own size in the
// middle of the image viewer (already in the frame of the load), the movie in its player.
TEST_F(SnapshotTest, PicturesAndMoviesOpenedDirectlyShowAsInThePlayer) {
    const std::string picture = (folder / "red.png").string();
    // One solid colour, so the order of the rows handed to WriteRgbPng makes no difference here.
    const std::vector<unsigned char> red = [] {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 64 * 48; ++i)
            pixels.insert(pixels.end(), {255, 0, 0});
        return pixels;
    }();
    ASSERT_TRUE(WriteRgbPng(picture, red.data(), 64, 48));
    // Width, height and seconds keep their defaults. The count below needs a default frame of at
    // least 64 x 48, or part of the picture would be cut off.
    SnapshotOptions options;
    options.url = picture;
    options.outputPath = (folder / "picture.png").string();
    std::string log;
    ASSERT_EQ(SnapshotResult::Written, TakeSnapshot(options, log)) << log;
    int width = 0, height = 0;
    std::vector<std::vector<unsigned char>> rows;
    ASSERT_TRUE(ReadPngRows(options.outputPath, width, height, rows));
    // Counts the red pixels wherever they lie. The total of 64 * 48 = 3072 holds only at the
    // picture's own size: doubled in both directions it would be 12288.
    int redPixels = 0;
    for (const std::vector<unsigned char>& row : rows)
        for (size_t x = 0; x + 2 < row.size(); x += 3)
            redPixels += row[x] > 200 && row[x + 1] < 40 && row[x + 2] < 40;
    EXPECT_EQ(redPixels, 64 * 48);

    const std::string movie = (folder / "clip.avi").string();
    {
        // The encoder lives in its own block, so the movie is closed and the encoder destroyed
        // before the snapshot opens the file.
        core::AVIEncoder encoder;
        core::AVIParameters parameters;
        parameters.width = 32;
        parameters.height = 16;
        parameters.frameRate = 10;
        parameters.codec = "ffv1";
        encoder.SetParameters(parameters);
        encoder.SetFileName(movie);
        ASSERT_TRUE(encoder.Open());
        // One grey frame of 32 * 16 * 3 = 1536 bytes, written three times; at 10 frames per second
        // the clip lasts 0.3 s.
        const std::vector<unsigned char> frame(32 * 16 * 3, 128);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(encoder.WriteFrame(frame.data()));
        ASSERT_TRUE(encoder.Close());
    }
    options.url = movie;
    options.outputPath = (folder / "movie.png").string();
    log.clear();
    EXPECT_EQ(SnapshotResult::Written, TakeSnapshot(options, log)) << log;
    // The log is searched as well as the result, so that a frame written without the movie being
    // loaded does not pass.
    EXPECT_EQ(log.find("Cannot load"), std::string::npos) << log;
}

TEST(SnapshotPng, RowsAreWrittenTopDown) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kelvra_png_" + std::to_string(::getpid()) + ".png")).string();
    // Bottom row red, top row blue, as the GL hands them.
    const unsigned char pixels[] = {255, 0, 0, 0, 0, 255};
    ASSERT_TRUE(WriteRgbPng(path, pixels, 1, 2));
    int width = 0, height = 0;
    std::vector<unsigned char> row;
    ASSERT_TRUE(ReadPng(path, width, height, row));
    EXPECT_EQ(2, height);
    // Blue was passed in last and must come out as the first row of the file, so the writer has to
    // turn the rows over. Without that, snapshots would be upside down.
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 255}), row);
    std::remove(path.c_str());
    // Null pixels must be refused with false, even with a valid size and a path that could be
    // written a moment ago.
    EXPECT_FALSE(WriteRgbPng(path, nullptr, 1, 1));
}

} // namespace
} // namespace worldload
