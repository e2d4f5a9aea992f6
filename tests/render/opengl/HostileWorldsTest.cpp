// Worlds made to hurt the player, each loaded and drawn for a second by the snapshot program in a process
// of its own: each must end on its own, say what it refused, and stay within memory bounded by the caps
// (its peak resident size, from the child's resource usage, against that of a plain world).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "render/opengl/GLTestSupport.h"
#include "services/TempFolder.h"

namespace {

using ::testing::HasSubstr;

struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    long peakKb = 0;
    std::string output;
};

// Runs the snapshot program for a second of the world; a run past the time limit is killed.
ChildRun DrawForASecond(const core::test::TempFolder& folder, const std::string& world,
                        const std::vector<std::string>& settings) {
    std::vector<std::string> args = {KELVRA_SNAPSHOT_PROGRAM, "--size", "64x48", "--time", "1"};
    for (const std::string& setting : settings) {
        args.push_back("--set");
        args.push_back(setting);
    }
    args.push_back(world);
    args.push_back(folder / "out.png");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string logPath = folder / "snapshot.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The environment as it is, less the leak check: fontconfig's own leak at exit is no concern here, and
    // the snapshot program carries no suppressions. The sanitizer's quarantine of freed memory (256 MB by
    // default) is kept small, so that the peaks measure what the program holds, not what it freed.
    std::vector<std::string> environment;
    const std::string sanitizerTail = ":detect_leaks=0:quarantine_size_mb=16";
    std::string sanitizer = "ASAN_OPTIONS=" + sanitizerTail.substr(1);
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (variable.rfind("ASAN_OPTIONS=", 0) == 0)
            sanitizer = variable + sanitizerTail;
        else
            environment.push_back(variable);
    }
    environment.push_back(sanitizer);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    ChildRun run;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    // Generous: the sanitizer build on a busy machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    int status = 0;
    struct rusage usage {};
    for (;;) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            run.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    run.peakKb = usage.ru_maxrss;
    std::ifstream log(logPath);
    std::ostringstream text;
    text << log.rdbuf();
    run.output = text.str();
    return run;
}

// The caps of the worlds below allow at most this much more than a plain world.
constexpr long kCapsAllowanceKb = 96 * 1024;

class HostileWorldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
        std::ofstream(folder / "plain.wrl") << "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
        plain = DrawForASecond(folder, folder / "plain.wrl", {});
        ASSERT_TRUE(plain.finished);
        ASSERT_EQ(plain.exitCode, 0) << plain.output;
    }

    // Draws the world and checks that it ended with the given exit code, said `message` and stayed within
    // the plain world's peak and the caps' allowance.
    void Expect(const std::string& world, const std::vector<std::string>& settings, int exitCode,
                const std::string& message) {
        SCOPED_TRACE(world);
        const ChildRun run = DrawForASecond(folder, world, settings);
        ASSERT_TRUE(run.finished) << "still running after the time limit\n" << run.output.substr(0, 4000);
        EXPECT_EQ(run.exitCode, exitCode) << run.output.substr(0, 4000);
        EXPECT_THAT(run.output, HasSubstr(message));
        EXPECT_LT(run.peakKb, plain.peakKb + kCapsAllowanceKb) << "plain world: " << plain.peakKb << " KB";
    }

    core::test::TempFolder folder;
    ChildRun plain;
};

const std::string kData = KELVRA_TEST_DATA_DIR "/hostile/";

TEST_F(HostileWorldsTest, InlineOfItsOwnWorld) {
    Expect(kData + "self.wrl", {}, 0, "Inline \"self.wrl\" names a world that contains it");
}

TEST_F(HostileWorldsTest, InlineChainDeeperThanTheLimit) {
    for (int level = 0; level <= 40; ++level) {
        std::ofstream file(folder / ("chain" + std::to_string(level) + ".wrl"));
        file << "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
        if (level < 40)
            file << "Inline { url \"chain" << level + 1 << ".wrl\" }\n";
    }
    Expect(folder / "chain0.wrl", {"config/loading/maxInlineDepth=20"}, 0, "nested more than 20 levels deep");
}

// The walk reads a tile within the frame and walks into it: a tile that leads back to a file around it
// would nest until the stack is gone.
TEST_F(HostileWorldsTest, GeoLODTileOfAFileAroundIt) {
    const std::string header = "#X3D V3.3 utf8\nPROFILE Full\nShape { geometry Box {} }\n";
    std::ofstream(folder / "self.x3dv") << header << "GeoLOD { range 1e30 child1Url \"self.x3dv\" }\n";
    std::ofstream(folder / "a.x3dv") << header << "GeoLOD { range 1e30 child1Url \"b.x3dv\" }\n";
    std::ofstream(folder / "b.x3dv") << header << "GeoLOD { range 1e30 child1Url \"./a.x3dv\" }\n";
    std::ofstream(folder / "self.x3d") << "<X3D profile='Full' version='3.3'><Scene>"
                                          "<GeoLOD range='1e30' child1Url='\"self.x3d\"'/></Scene></X3D>\n";
    const struct {
        const char* world;
        const char* refused;
    } cases[] = {
        {"self.x3dv", "GeoLOD tile \"self.x3dv\" names a world that contains it"},
        {"a.x3dv", "GeoLOD tile \"./a.x3dv\" names a world that contains it"},
        {"self.x3d", "GeoLOD tile \"self.x3d\" names a world that contains it"},
    };
    for (const auto& c : cases)
        Expect(folder / c.world, {}, 0, c.refused);
}

// Distinct tile files, each with a GeoLOD of the next, stop at the same depth limit as Inlines.
TEST_F(HostileWorldsTest, GeoLODTileChainDeeperThanTheLimit) {
    for (int level = 0; level <= 40; ++level) {
        std::ofstream file(folder / ("tile" + std::to_string(level) + ".x3dv"));
        file << "#X3D V3.3 utf8\nPROFILE Full\nShape { geometry Box {} }\n";
        if (level < 40)
            file << "GeoLOD { range 1e30 child1Url \"tile" << level + 1 << ".x3dv\" }\n";
    }
    Expect(folder / "tile0.x3dv", {"config/loading/maxInlineDepth=20"}, 0,
           "GeoLOD tile \"tile21.x3dv\" not loaded: GeoLOD tiles nested more than 20 levels deep");
}

// Tile files that each name four others: no chain is deep, but the tiles grow fourfold with every level.
// They count in the world's loads with its Inlines and stop at that limit.
TEST_F(HostileWorldsTest, GeoLODTilesFanningOutStopAtTheWorldsLoadLimit) {
    constexpr int kLevels = 10;
    const std::string quarters = "abcd";
    for (int level = 0; level <= kLevels; ++level)
        for (const char quarter : quarters) {
            std::ofstream file(folder / (std::to_string(level) + quarter + ".x3dv"));
            file << "#X3D V3.3 utf8\nPROFILE Full\nShape { geometry Box {} }\n";
            if (level == kLevels)
                continue;
            file << "GeoLOD { range 1e30";
            for (int n = 0; n < 4; ++n)
                file << " child" << n + 1 << "Url \"" << level + 1 << quarters[static_cast<size_t>(n)] << ".x3dv\"";
            file << " }\n";
        }
    Expect(folder / "0a.x3dv", {"config/loading/maxInlineLoads=200"}, 0,
           "not loaded: the world has made 200 loads of Inlines, GeoLOD tiles and worlds that scripts read "
           "(config/loading/maxInlineLoads)");
}

TEST_F(HostileWorldsTest, NonFinitePointsInTessellatedPolygons) {
    Expect(kData + "nonfinite.wrl", {}, 0, "Polygons with a NaN or infinite coordinate were left out");
}

TEST_F(HostileWorldsTest, CompressedFileThatExpandsPastTheLimit) {
    // 256 MB of blanks in about a quarter of a megabyte.
    gzFile file = gzopen((folder / "bomb.wrl.gz").c_str(), "wb9");
    ASSERT_NE(file, nullptr);
    gzputs(file, "#VRML V2.0 utf8\n");
    const std::string blanks(1 << 20, ' ');
    for (int i = 0; i < 256; ++i)
        gzwrite(file, blanks.data(), static_cast<unsigned>(blanks.size()));
    gzclose(file);
    Expect(folder / "bomb.wrl.gz", {"config/loading/maxFileMegabytes=16"}, 1,
           "holds more than 16 MB of text (config/loading/maxFileMegabytes)");
}

TEST_F(HostileWorldsTest, CompressedFileWithABadChecksum) {
    const std::string path = folder / "damaged.wrl.gz";
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    gzputs(file, "#VRML V2.0 utf8\nShape { geometry Box {} }\n");
    gzclose(file);
    std::fstream bytes(path, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(-8, std::ios::end);
    bytes.put('\x5A');
    bytes.close();
    Expect(path, {}, 1, "is damaged (incorrect data check), not reading it");
}

// A valid grey PNG of width x height pixels, all black: a few hundred kilobytes however many pixels.
void WritePngBomb(const std::string& path, uint32_t width, uint32_t height) {
    std::ofstream out(path, std::ios::binary);
    const auto chunk = [&](const char* type, const std::string& data) {
        const auto word = [](uint32_t value) {
            return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                               static_cast<char>(value >> 8), static_cast<char>(value)};
        };
        const std::string body = std::string(type, 4) + data;
        out << word(static_cast<uint32_t>(data.size())) << body
            << word(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
    };
    out << "\x89PNG\r\n\x1a\n";
    std::string header(13, '\0');
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<char>(width >> (24 - 8 * i));
        header[4 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    header[8] = 8; // bit depth; colour type 0, grey
    chunk("IHDR", header);
    std::string packed;
    z_stream stream{};
    deflateInit(&stream, 9);
    const std::string row(width + 1, '\0'); // filter byte and pixels
    char buffer[1 << 16];
    for (uint32_t y = 0; y <= height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
            packed.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", packed);
    chunk("IEND", "");
}

TEST_F(HostileWorldsTest, ImageWithMorePixelsThanTheLargestTexture) {
    WritePngBomb(folder / "bomb.png", 20000, 20000);
    std::ofstream(folder / "image.wrl") << "#VRML V2.0 utf8\nShape { appearance Appearance { texture ImageTexture "
                                           "{ url \"bomb.png\" } } geometry Box {} }\n";
    Expect(folder / "image.wrl", {}, 0, "has 20000 x 20000 pixels, more than the largest texture (");
}

// A texture named by a pipe is refused without opening it, which would wait for a writer; the box beside it
// is drawn.
TEST_F(HostileWorldsTest, ImageTextureNamingAPipe) {
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    std::ofstream(folder / "pipe.wrl") << "#VRML V2.0 utf8\nShape { appearance Appearance { texture ImageTexture "
                                          "{ url \"pipe.png\" } } geometry Box {} }\nShape { geometry Box {} }\n";
    Expect(folder / "pipe.wrl", {}, 0, "pipe.png' is not a regular file, not reading it");
    // A Background's pictures are read by the drawing, past the texture's own look at the file.
    ASSERT_EQ(mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    std::ofstream(folder / "sky.wrl") << "#VRML V2.0 utf8\nBackground { frontUrl \"pipe.jpg\" }\n"
                                         "Shape { geometry Box {} }\n";
    Expect(folder / "sky.wrl", {}, 0, "pipe.jpg' is not a regular file, not reading it");
}

// A few bytes naming an 8000 x 8000 picture: a GIF canvas around no picture data, which the decoder made and
// filled before anything was refused, and a colour-mapped TGA cut short, whose missing pixels take a colour
// that has to be written. Each is refused (the GIF with a message naming it; TGA failures are silent), and
// the box beside it is drawn.
TEST_F(HostileWorldsTest, ImagesNamingFarMorePixelsThanTheirBytesHold) {
    const auto le16 = [](int value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    };
    std::ofstream(folder / "canvas.gif", std::ios::binary)
        << "GIF89a" << le16(8000) << le16(8000) << std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9) << "\x2C"
        << le16(0) << le16(0) << le16(8000) << le16(8000) << std::string("\0\x02\x04\x4C\x4C\x4C\x4C\0;", 9);
    std::ofstream(folder / "cut.tga", std::ios::binary)
        << std::string("\0\x01\x01\0\0\x01\0\x18\0\0\0\0", 12) << le16(8000) << le16(8000)
        << std::string("\x08\0\xFF\xFF\xFF", 5);
    for (const char* image : {"canvas.gif", "cut.tga"}) {
        std::ofstream(folder / "image.wrl") << "#VRML V2.0 utf8\nShape { appearance Appearance { texture ImageTexture "
                                               "{ url \""
                                            << image << "\" } } geometry Box {} }\nShape { geometry Box {} }\n";
        Expect(folder / "image.wrl", {}, 0,
               image == std::string("canvas.gif")
                   ? folder / image + " is damaged, and cannot be decoded correctly (it names 8000 x 8000 pixels"
                   : std::string());
    }
}

TEST_F(HostileWorldsTest, TextLongerThanTheCharacterLimit) {
    std::ofstream(folder / "text.wrl") << "#VRML V2.0 utf8\nShape { geometry Text { string \""
                                       << std::string(1000000, 'W') << "\" } }\n";
    Expect(folder / "text.wrl", {"config/rendering/maxTextCharacters=1000"}, 0,
           "Text has more than 1000 characters, the rest is not drawn");
}

} // namespace
