// Worlds made to hurt the loader: Inlines that name their own world or nest without end, files that are no
// regular files, that expand past the size limit or whose gzip data is damaged. Each ends its load with a
// message and the rest of the world as far as it is sound.
#include "driver/WorldLoadReport.h"
#include "io/SceneFileText.h"
#include "services/TempFolder.h"
#include "services/support/FifoPartner.h"
#include "services/support/LoopbackHttpServer.h"
#include "services/support/TempHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

size_t CountOf(const worldload::WorldLoadReport& report, const std::string& type) {
    const auto found = report.nodesByType.find(type);
    return found == report.nodesByType.end() ? 0 : found->second;
}

std::string ChainFile(int level) {
    return "chain" + std::to_string(level) + ".wrl";
}

// chain0.wrl holds a Shape and an Inline of chain1.wrl, and so on to the last, which holds only a Shape.
void WriteChain(const core::test::TempFolder& folder, int length) {
    for (int level = 0; level <= length; ++level) {
        std::ofstream file(folder / ChainFile(level));
        file << "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
        if (level < length)
            file << "Inline { url \"" << ChainFile(level + 1) << "\" }\n";
    }
}

TEST(HostileInputTest, InlineThatNamesAWorldAroundItIsNotLoadedAgain) {
    core::test::TempFolder folder;
    std::ofstream(folder / "self.wrl") << "#VRML V2.0 utf8\nShape { geometry Box {} } Inline { url \"self.wrl\" }\n";
    std::ofstream(folder / "a.wrl") << "#VRML V2.0 utf8\nShape { geometry Box {} } Inline { url \"b.wrl\" }\n";
    std::ofstream(folder / "b.wrl") << "#VRML V2.0 utf8\nShape { geometry Sphere {} } Inline { url \"./a.wrl\" }\n";
    const struct {
        const char* world;
        size_t inlines;
        size_t shapes;
        const char* refused;
    } cases[] = {
        {"self.wrl", 1, 1, "Inline \"self.wrl\" names a world that contains it"},
        {"a.wrl", 2, 2, "Inline \"./a.wrl\" names a world that contains it"},
    };
    for (const auto& c : cases) {
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / c.world);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text;
        EXPECT_EQ(CountOf(report, "Inline"), c.inlines) << text;
        EXPECT_EQ(CountOf(report, "Shape"), c.shapes) << text;
        EXPECT_THAT(text, HasSubstr(c.refused));
    }
}

// A chain of distinct worlds loads whole up to the depth limit, and says where it stopped past it.
TEST(HostileInputTest, InlineChainsLoadToTheDepthLimitAndSayWhereTheyStop) {
    core::test::TempFolder folder;
    WriteChain(folder, 30);
    worldload::LoadOptions whole;
    const worldload::WorldLoadReport all = worldload::LoadWorld(folder / ChainFile(0), whole);
    EXPECT_EQ(CountOf(all, "Shape"), 31u) << all.Format();
    EXPECT_THAT(all.Format(), Not(HasSubstr("levels deep")));

    worldload::LoadOptions limited;
    limited.settings = {{"config/loading/maxInlineDepth", 10}};
    const worldload::WorldLoadReport cut = worldload::LoadWorld(folder / ChainFile(0), limited);
    EXPECT_EQ(CountOf(cut, "Shape"), 11u) << cut.Format();
    EXPECT_THAT(cut.Format(), HasSubstr("Inline \"chain11.wrl\" not loaded: Inlines nested more than 10 levels "
                                        "deep (config/loading/maxInlineDepth)"));
    EXPECT_GE(cut.warningCount, 1u);
}

// Worlds that each inline the next one twice: no chain is deep, but the loads double with every level.
// They stop at the limit of loads for the whole world, said once, and what was loaded stays.
TEST(HostileInputTest, InlineFanOutStopsAtTheWorldsLoadLimitWithOneWarning) {
    core::test::TempFolder folder;
    constexpr int kLevels = 24;
    for (int level = 0; level <= kLevels; ++level) {
        std::ofstream file(folder / ("fan" + std::to_string(level) + ".wrl"));
        file << "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
        if (level < kLevels)
            for (int copy = 0; copy < 2; ++copy)
                file << "Inline { url \"fan" << level + 1 << ".wrl\" }\n";
    }
    worldload::LoadOptions options;
    options.settings = {{"config/loading/maxInlineLoads", 200}};
    const worldload::WorldLoadReport report = worldload::LoadWorld(folder / "fan0.wrl", options);
    const std::string text = report.Format();
    ASSERT_TRUE(report.loaded) << text;
    EXPECT_EQ(CountOf(report, "Shape"), 201u) << text;
    const std::string notice = "(config/loading/maxInlineLoads); later ones are not loaded";
    const size_t first = text.find(notice);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(notice, first + 1), std::string::npos) << text;
    EXPECT_EQ(report.warningCount, 1u) << text;
}

// Writes `text` gzip-compressed; with `damage` the stored CRC no longer matches the data.
void WriteGzip(const std::string& path, const std::string& text, bool damage) {
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    gzclose(file);
    if (!damage)
        return;
    std::fstream bytes(path, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekp(-8, std::ios::end); // the trailer: CRC-32, then the length
    bytes.put('\x5A');
}

// Peak resident memory since the last reset, and the reset, through the kernel's counters of this process.
size_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return static_cast<size_t>(std::stoull(line.substr(6))) << 10;
    return 0;
}
size_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<size_t>(std::stoull(line.substr(6))) << 10;
    return 0;
}
bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return !clear.fail();
}

// Loads the world and gives the growth of the peak resident memory that the load caused.
worldload::WorldLoadReport LoadWorldMeasuringPeak(const std::string& path, const worldload::LoadOptions& options,
                                                  size_t& growth) {
    growth = 0;
    if (!ResetPeakResident())
        return {};
    const size_t before = ResidentBytes();
    worldload::WorldLoadReport report = worldload::LoadWorld(path, options);
    const size_t peak = PeakResidentBytes();
    growth = peak > before ? peak - before : 0;
    return report;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A compressed file that inflates far past the limit is refused having held next to nothing, and one
// within it costs about its own text, however it is compressed.
TEST(HostileInputTest, CompressedTextCostsNoMoreMemoryThanTheLimit) {
    core::test::TempFolder folder;
    constexpr size_t kLimit = size_t(32) << 20;
    WriteGzip(folder / "bomb.wrz", "#VRML V2.0 utf8\n" + std::string(4 * kLimit, ' '), false);
    WriteGzip(folder / "bomb.x3dz", "<X3D><Scene>" + std::string(4 * kLimit, ' '), false);
    const std::string within = "#VRML V2.0 utf8\n" + std::string(kLimit - (2u << 20), ' ');
    WriteGzip(folder / "within.wrz", within, false);
    core::SceneFileText::Options options;
    options.maxBytes = kLimit;
    const struct {
        const char* name;
        core::SceneFileText::Status status;
        size_t peak;
    } cases[] = {
        {"bomb.wrz", core::SceneFileText::Status::TooLarge, kLimit / 8},
        {"bomb.x3dz", core::SceneFileText::Status::TooLarge, kLimit / 8},
        {"within.wrz", core::SceneFileText::Status::Read, within.size() + within.size() / 8},
    };
    for (const auto& c : cases) {
        for (bool cut : {false, true}) {
            options.cutChunksAtZero = cut;
            std::string text;
            ASSERT_TRUE(ResetPeakResident());
            const size_t before = ResidentBytes();
            EXPECT_EQ(core::SceneFileText::Read(folder / c.name, text, options), c.status) << c.name;
            const size_t peak = PeakResidentBytes();
            EXPECT_LT(peak > before ? peak - before : 0, c.peak) << c.name << (cut ? " cut at zeros" : "");
        }
    }
    // Through the reader, an Inlined bomb is refused as a world is, and the world around it loads.
    std::ofstream(folder / "outer.wrl") << "#VRML V2.0 utf8\nShape { geometry Box {} } Inline { url \"bomb.wrz\" }\n";
    worldload::LoadOptions load;
    load.settings = {{"config/loading/maxFileMegabytes", 32}};
    const worldload::WorldLoadReport report = worldload::LoadWorld(folder / "outer.wrl", load);
    EXPECT_TRUE(report.loaded) << report.Format();
    EXPECT_EQ(CountOf(report, "Box"), 1u);
    EXPECT_THAT(report.Format(), HasSubstr("bomb.wrz' holds more than 32 MB of text"));
}

TEST(HostileInputTest, SceneFilesAreReadOnlyWhenRegularWithinTheLimitAndUndamaged) {
    core::test::TempFolder folder;
    const std::string world = "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
    std::ofstream(folder / "plain.wrl") << world;
    WriteGzip(folder / "packed.wrl.gz", world, false);
    WriteGzip(folder / "damaged.wrl.gz", world, true);
    WriteGzip(folder / "damaged.x3dz", "<X3D><Scene><Shape><Box/></Shape></Scene></X3D>", true);
    WriteGzip(folder / "bomb.wrl.gz", "#VRML V2.0 utf8\n" + std::string(3 << 20, ' '), false);
    // Texts of exactly the limit, and one byte over it; many reads' worth of text each.
    std::string full = "#VRML V2.0 utf8\n";
    while (full.size() < (2u << 20))
        full += "Shape { geometry Box { size " + std::to_string(full.size()) + " 1 1 } }\n";
    full.resize(2u << 20, ' ');
    std::ofstream(folder / "full.wrl") << full;
    std::ofstream(folder / "over.wrl") << full << ' ';
    WriteGzip(folder / "full.wrl.gz", full, false);
    WriteGzip(folder / "over.wrl.gz", full + ' ', false);
    ASSERT_EQ(mkfifo((folder / "pipe.wrl").c_str(), 0600), 0);
    std::string text;
    using Status = core::SceneFileText::Status;
    core::SceneFileText::Options small;
    small.maxBytes = 2 << 20;
    const struct {
        const char* name;
        Status status;
    } cases[] = {
        {"plain.wrl", Status::Read},    {"packed.wrl.gz", Status::Read},   {"damaged.wrl.gz", Status::Damaged},
        {"bomb.wrl.gz", Status::TooLarge}, {"pipe.wrl", Status::NotRegular}, {"missing.wrl", Status::Missing},
        {"full.wrl", Status::Read},     {"over.wrl", Status::TooLarge},    {"full.wrl.gz", Status::Read},
        {"over.wrl.gz", Status::TooLarge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::SceneFileText::Read(folder / c.name, text, small), c.status) << c.name;
        EXPECT_EQ(text.empty(), c.status != Status::Read) << c.name;
        if (std::string(c.name).rfind("full", 0) == 0) {
            EXPECT_TRUE(text == full) << c.name;
        }
    }
    // With cutChunksAtZero a zero byte ends what its 64 KiB chunk gives, in a plain file as in a packed one.
    const std::string zeros = "ab" + std::string(1, '\0') + std::string(65533, 'x') + "cd" + std::string(1, '\0') + "ef";
    std::ofstream(folder / "zeros.x3d", std::ios::binary) << zeros;
    WriteGzip(folder / "zeros.x3dz", zeros, false);
    core::SceneFileText::Options cut;
    cut.cutChunksAtZero = true;
    for (const char* name : {"zeros.x3d", "zeros.x3dz"}) {
        EXPECT_EQ(core::SceneFileText::Read(folder / name, text, cut), Status::Read) << name;
        EXPECT_EQ(text, "abcd") << name;
    }

    // Through the readers, each refusal has its message.
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"damaged.wrl.gz", "damaged.wrl.gz' is damaged (incorrect data check), not reading it"},
        {"damaged.x3dz", "damaged.x3dz' is damaged (incorrect data check), not reading it"},
        {"bomb.wrl.gz", "bomb.wrl.gz' holds more than 2 MB of text (config/loading/maxFileMegabytes)"},
        {"pipe.wrl", "pipe.wrl' is not a regular file, not reading it"},
    };
    worldload::LoadOptions options;
    options.settings = {{"config/loading/maxFileMegabytes", 2}};
    for (const auto& r : refused) {
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / r.name, options);
        EXPECT_FALSE(report.loaded) << r.name;
        EXPECT_THAT(report.Format(), HasSubstr(r.message));
    }
    const worldload::WorldLoadReport packed = worldload::LoadWorld(folder / "packed.wrl.gz", options);
    EXPECT_TRUE(packed.loaded) << packed.Format();
    EXPECT_EQ(CountOf(packed, "Box"), 1u);
}

// A FIFO named like the side data file of a local world (its name with ".dat") is not opened: the open would
// wait for a writer that never comes. The world loads and says why the side file was passed over.
TEST(HostileInputTest, AFifoBesideAWorldDoesNotHoldUpItsLoad) {
    core::test::TempFolder folder;
    std::ofstream(folder / "world.wrl") << "#VRML V2.0 utf8\nShape { geometry Box {} }\n";
    const std::string fifo = folder / "world.wrl.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    worldload::WorldLoadReport report;
    EXPECT_TRUE(testsupport::EndsWithoutAPartner(
        fifo, [&] { report = worldload::LoadWorld(folder / "world.wrl"); }, O_WRONLY))
        << "the load waited on the FIFO";
    EXPECT_TRUE(report.loaded) << report.Format();
    EXPECT_EQ(CountOf(report, "Box"), 1u);
    EXPECT_THAT(report.Format(), HasSubstr("world.wrl.dat' is not a regular file, not reading it"));
}

// Elements with tens of thousands to a million attributes: the reader keeps the first ones, says which
// element lost the rest, and reads the world around it, each in a few seconds and little memory.
TEST(HostileInputTest, AnElementWithHugelyManyAttributesKeepsTheFirstOnes) {
    core::test::TempFolder folder;
    for (size_t count : {size_t(25000), size_t(50000), size_t(1000000)}) {
        SCOPED_TRACE(count);
        std::string attributes;
        attributes.reserve(count * 14);
        for (size_t i = 0; i < count; ++i)
            attributes += " a" + std::to_string(i) + "='1'";
        const std::string name = "attributes" + std::to_string(count) + ".x3d";
        std::ofstream(folder / name) << "<?xml version='1.0' encoding='UTF-8'?>\n<X3D profile='Immersive'>\n<Scene>\n"
                                        "<Transform DEF='T' translation='1 2 3'" << attributes
                                     << ">\n<Shape><Box/></Shape></Transform>\n<Shape><Sphere/></Shape>\n</Scene>\n</X3D>\n";
        ASSERT_TRUE(ResetPeakResident());
        const size_t before = ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / name);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        const size_t peak = PeakResidentBytes();
        EXPECT_LT(peak > before ? peak - before : 0, size_t(256) << 20);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text.substr(0, 2000);
        EXPECT_THAT(text, HasSubstr("X3DParser:: Error at line 4, 'The Transform element has more than 256 attributes: "
                                    "those past the 256th are ignored'"));
        EXPECT_EQ(CountOf(report, "Box"), 1u);
        EXPECT_EQ(CountOf(report, "Sphere"), 1u);
    }
}

// An Inline whose server announces a terabyte is refused before its body comes, with the address and the
// limit; the rest of the world loads at once.
TEST(HostileInputTest, AnInlineAnnouncedLargerThanAnyReaderTakesIsRefusedAtOnce) {
    testsupport::TempHome home;
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response huge{200, "#VRML V2.0 utf8\n", {"Content-Length: 1000000000000"}, 0,
                                                   false, true};
    huge.repeat = 100000;
    server.Route("/huge.wrl", huge);
    testsupport::LoopbackHttpServer::Response world{200, "#VRML V2.0 utf8\nShape { geometry Box {} }\nInline { url \"huge.wrl\" }\n", {}};
    server.Route("/world.wrl", world);
    worldload::LoadOptions options;
    options.seconds = 0.1;
    const auto start = std::chrono::steady_clock::now();
    const worldload::WorldLoadReport report = worldload::LoadWorld(server.Url("/world.wrl"), options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const std::string text = report.Format();
    ASSERT_TRUE(report.loaded) << text;
    EXPECT_EQ(CountOf(report, "Box"), 1u) << text;
    EXPECT_THAT(text, HasSubstr(server.Url("/huge.wrl") + " unavailable: larger than 2048 MB, the most any reader takes"));
}

// Nested prototypes that would expand to a million, ten million or 2^40 instances stop at the load's budget
// of prototype nodes with a message naming the prototype refused, and keep the world around them; a nest
// within the budget expands whole.
TEST(HostileInputTest, PrototypeBombsStopAtTheLoadsBudget) {
    core::test::TempFolder folder;
    const auto nest = [&](const std::string& name, int levels, int fanOut) {
        std::ofstream file(folder / name);
        file << "#VRML V2.0 utf8\nPROTO P0 [] { Shape { geometry Box {} } }\n";
        for (int level = 1; level <= levels; ++level) {
            file << "PROTO P" << level << " [] { Group { children [";
            for (int copy = 0; copy < fanOut; ++copy)
                file << " P" << level - 1 << " {}";
            file << " ] } }\n";
        }
        file << "Shape { geometry Sphere {} }\nP" << levels << " {}\nShape { geometry Cone {} }\n";
    };
    nest("million.wrl", 6, 10);
    nest("tenmillion.wrl", 7, 10);
    nest("binary.wrl", 40, 2);
    nest("small.wrl", 3, 10);
    worldload::LoadOptions options;
    options.settings = {{"config/loading/maxPrototypeNodes", 100000}};
    for (const char* name : {"million.wrl", "tenmillion.wrl", "binary.wrl"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ResetPeakResident());
        const size_t before = ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / name, options);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        const size_t peak = PeakResidentBytes();
        EXPECT_LT(peak > before ? peak - before : 0, size_t(512) << 20);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text;
        EXPECT_THAT(text, HasSubstr("WARNING: PROTO P0 was not expanded, nor any after it: the prototypes of this load "
                                    "made 10000"));
        EXPECT_THAT(text, HasSubstr(" nodes, the most allowed (config/loading/maxPrototypeNodes)"));
        EXPECT_EQ(report.warningCount, 1u) << text;
        EXPECT_EQ(CountOf(report, "Sphere"), 1u);
        EXPECT_EQ(CountOf(report, "Cone"), 1u);
    }
    const worldload::WorldLoadReport small = worldload::LoadWorld(folder / "small.wrl", options);
    EXPECT_EQ(small.warningCount, 0u) << small.Format();
}

// Prototypes whose node default is an instance of the one before: every instance copies that default
// whole, so a chain of them costs the square of its length. The copies count in the load's budget, in
// both encodings and in scene text that scripts of both engines read.
TEST(HostileInputTest, PrototypeDefaultsThatHoldInstancesStopAtTheLoadsBudget) {
    core::test::TempFolder folder;
    constexpr int kChain = 1000;
    {
        std::ofstream file(folder / "defaults.wrl");
        file << "#VRML V2.0 utf8\nPROTO P0 [] { Shape { geometry Box {} } }\n";
        for (int i = 1; i <= kChain; ++i)
            file << "PROTO P" << i << " [ field MFNode n P" << i - 1 << " {} ] { Group { children IS n } }\n";
        file << "Shape { geometry Sphere {} }\nP" << kChain << " {}\n";
    }
    {
        std::ofstream file(folder / "defaults.x3d");
        file << "<X3D profile='Immersive' version='3.3'><Scene>\n"
                "<ProtoDeclare name='P0'><ProtoBody><Shape><Box/></Shape></ProtoBody></ProtoDeclare>\n";
        for (int i = 1; i <= kChain; ++i)
            file << "<ProtoDeclare name='P" << i << "'><ProtoInterface><field name='n' type='MFNode' "
                 << "accessType='initializeOnly'><ProtoInstance name='P" << i - 1 << "'/></field></ProtoInterface>"
                 << "<ProtoBody><Group><IS><connect nodeField='children' protoField='n'/></IS></Group></ProtoBody>"
                 << "</ProtoDeclare>\n";
        file << "<Shape><Sphere/></Shape><ProtoInstance name='P" << kChain << "'/></Scene></X3D>\n";
    }
    for (const char* engine : {"javascript:", "javascript://V8\n"}) {
        std::ofstream file(folder / (std::string(engine).size() > 11 ? "v8.wrl" : "own.wrl"));
        file << "#VRML V2.0 utf8\nShape { geometry Sphere {} }\nScript { url \"" << engine
             << "function initialize() {\n"
                "  var text = 'PROTO P0 [] { Shape { geometry Box {} } } ';\n"
                "  for (var i = 1; i <= " << kChain << "; i++)\n"
                "    text += 'PROTO P' + i + ' [ field MFNode n P' + (i - 1) + ' {} ] { Group { children IS n } } ';\n"
                "  var made = Browser.createVrmlFromString(text + 'P" << kChain << " {}');\n"
                "  print('made ' + made.length);\n"
                "}\" }\n";
    }
    worldload::LoadOptions options;
    options.seconds = 0.05;
    options.settings = {{"config/loading/maxPrototypeNodes", 10000}};
    for (const char* name : {"defaults.wrl", "defaults.x3d", "own.wrl", "v8.wrl"}) {
        SCOPED_TRACE(name);
        size_t growth = 0;
        const worldload::WorldLoadReport report = LoadWorldMeasuringPeak(folder / name, options, growth);
        // Half a million copies without the budget; ten thousand nodes are a few megabytes.
        EXPECT_LT(growth, size_t(128) << 20);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text;
        EXPECT_THAT(text, HasSubstr("were not copied, nor any after them: the prototypes of this load made 10"));
        EXPECT_THAT(text, HasSubstr("(config/loading/maxPrototypeNodes); later instances get no body and no node "
                                    "defaults"));
        EXPECT_EQ(CountOf(report, "Sphere"), 1u);
        if (std::string(name).find("defaults") == std::string::npos) {
            EXPECT_THAT(text, HasSubstr("made 1"));
        }
    }
}

// Writes own.wrl and v8.wrl, each a Script that reads the nodes of its own file `reads` times when it starts,
// and loads each; `check` is given the world's name and its load report.
void LoadSelfReadingWorlds(const core::test::TempFolder& folder, int reads,
                           const std::vector<std::pair<std::string, int>>& settings,
                           const std::function<void(const std::string&, const std::string&)>& check) {
    for (const char* engine : {"javascript:", "javascript://V8\n"}) {
        const std::string name = std::string(engine).size() > 11 ? "v8.wrl" : "own.wrl";
        std::string code;
        for (int i = 0; i < reads; ++i)
            code += "Browser.createVrmlFromURL(new MFString('" + name + "'), g, 'addChildren');";
        std::ofstream(folder / name)
            << "#VRML V2.0 utf8\nDEF G Group {}\nScript { field SFNode g USE G url \"" << engine
            << "function initialize() { print('started'); " << code << " }\" }\n";
    }
    worldload::LoadOptions options;
    options.seconds = 0.05;
    options.settings = settings;
    for (const char* name : {"own.wrl", "v8.wrl"}) {
        SCOPED_TRACE(name);
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / name, options);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text.substr(0, 2000);
        check(name, text);
    }
}

// A script that reads the nodes of its own file starts a copy of itself each time: the worlds scripts read
// nest as Inlines do and stop at the same depth, in both engines.
TEST(HostileInputTest, AScriptReadingItsOwnFileStopsAtTheLoadDepthLimit) {
    core::test::TempFolder folder;
    LoadSelfReadingWorlds(
        folder, 1, {{"config/loading/maxInlineDepth", 10}},
        [](const std::string& name, const std::string& text) {
            // The world's own Script and the ten it read, one inside the other.
            EXPECT_EQ(Occurrences(text, "started"), 11u) << text.substr(0, 2000);
            EXPECT_THAT(text,
                        HasSubstr(std::string("Browser.createVrmlFromURL(\"") + name +
                                  "\") not loaded: worlds that scripts read nested more than 10 levels deep "
                                  "(config/loading/maxInlineDepth)"));
        });
}

// A script that reads its own file twice: every copy reads two more, a tree that doubles with each level
// within the depth limit. The reads of the Scripts read count in the world's loads and stop at that limit.
TEST(HostileInputTest, ScriptsReadingTheirOwnFileTwiceStopAtTheWorldsLoadLimit) {
    core::test::TempFolder folder;
    LoadSelfReadingWorlds(
        folder, 2, {{"config/loading/maxInlineDepth", 12}, {"config/loading/maxInlineLoads", 50}},
        [](const std::string& name, const std::string& text) {
            // The world's Script, the two it read, and the fifty its copies may read.
            EXPECT_EQ(Occurrences(text, "started"), 53u) << text.substr(0, 2000);
            EXPECT_EQ(Occurrences(text, "(config/loading/maxInlineLoads)"), 1u) << text.substr(0, 2000);
            EXPECT_THAT(text,
                        HasSubstr(std::string("Browser.createVrmlFromURL(\"") + name +
                                  "\") not loaded: the world has made 50 loads of Inlines, GeoLOD tiles and "
                                  "worlds that scripts read"));
        });
}

// A Script whose shutdown replaces the world with a copy of itself: each copy would shut down in its turn
// and ask again. What a shutdown asks while its world is torn down is refused with a message, and the
// Scripts it makes do not start, in both engines. Taken out of a live world instead, the Script replaces
// the world once; the copy its shutdown made goes within that shutdown and is refused, as is the new
// world's copy when that world closes.
TEST(HostileInputTest, AWorldReplacingItselfFromShutdownStopsWithOneMessage) {
    core::test::TempFolder folder;
    // The script writes its own Script node from the two fields that hold its engine marker and its code;
    // the code holds no double quote, so it goes into the text as it is.
    const std::string code = "function shutdown() { print('shutting down'); var q = String.fromCharCode(34); "
                             "Browser.replaceWorld(Browser.createVrmlFromString('Script { field SFString head ' + "
                             "q + head + q + ' field SFString me ' + q + me + q + ' url ' + q + head + me + q + "
                             "' }')); }";
    for (const char* engine : {"javascript:", "javascript://V8\n"}) {
        const std::string stem = std::string(engine).size() > 11 ? "v8" : "own";
        std::ofstream(folder / (stem + ".wrl"))
            << "#VRML V2.0 utf8\nShape { geometry Box {} }\nScript { field SFString head \"" << engine
            << "\" field SFString me \"" << code << "\" url \"" << engine << code << "\" }\n";
        std::ofstream(folder / (stem + "-live.wrl"))
            << "#VRML V2.0 utf8\nDEF G Group { children Script { field SFString head \"" << engine
            << "\" field SFString me \"" << code << "\" url \"" << engine << code << "\" } }\n"
            << "DEF R Script { eventOut MFNode emptied url \"" << engine
            << "function initialize() { emptied = new MFNode(); }\" }\nROUTE R.emptied TO G.set_children\n";
    }
    worldload::LoadOptions options;
    options.seconds = 0.05;
    for (const std::string name : {"own.wrl", "v8.wrl", "own-live.wrl", "v8-live.wrl"}) {
        SCOPED_TRACE(name);
        size_t growth = 0;
        const worldload::WorldLoadReport report = LoadWorldMeasuringPeak(folder / name, options, growth);
        EXPECT_LT(growth, size_t(64) << 20);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text.substr(0, 2000);
        if (name.find("-live") == std::string::npos) {
            EXPECT_EQ(Occurrences(text, "shutting down"), 1u) << text.substr(0, 2000);
        } else {
            EXPECT_LE(Occurrences(text, "shutting down"), 3u) << text.substr(0, 2000);
        }
        EXPECT_THAT(text, HasSubstr("The world was not replaced: a script asked for it from its shutdown"));
        EXPECT_THAT(text, Not(HasSubstr("Unable to parse")));
    }
}

// In a live world one Script takes another out of the scene; the removed Script's shutdown asks for a new
// world made from text. Nothing is being torn down, so the world is replaced, and the Script of the new
// text starts, in both engines.
TEST(HostileInputTest, AShutdownInALiveWorldReplacesTheWorld) {
    core::test::TempFolder folder;
    // The new text's engine marker is written in the script's string, where a line break is spelled "\n".
    for (const auto& [engine, inner] : {std::pair{"javascript:", "javascript:"},
                                        std::pair{"javascript://V8\n", "javascript://V8\\\\n"}}) {
        std::ofstream(folder / (std::string(engine).size() > 11 ? "v8.wrl" : "own.wrl"))
            << "#VRML V2.0 utf8\nDEF G Group { children Script { url \"" << engine
            << "function shutdown() { print('shutting down'); Browser.replaceWorld(Browser.createVrmlFromString("
               "'DEF T TimeSensor { loop TRUE } DEF S Script { eventIn SFTime tick field SFBool said FALSE "
               "url \\\"" << inner << "function initialize() { print(42001); } "
               "function tick() { if (!said) print(42002); said = true; }\\\" } ROUTE T.time TO S.tick')); }\" } }\n"
               "DEF R Script { eventOut MFNode emptied url \"" << engine
            << "function initialize() { emptied = new MFNode(); }\" }\nROUTE R.emptied TO G.set_children\n";
    }
    worldload::LoadOptions options;
    options.seconds = 0.2;
    for (const char* name : {"own.wrl", "v8.wrl"}) {
        SCOPED_TRACE(name);
        const std::string text = worldload::LoadWorld(folder / name, options).Format();
        EXPECT_EQ(Occurrences(text, "shutting down"), 1u) << text.substr(0, 2000);
        // The text's Script starts as it is made. Only the world made current runs its clock: the new world
        // keeps the text's route, and its copy of the Script hears it.
        EXPECT_EQ(Occurrences(text, "42001"), 1u) << text.substr(0, 2000);
        EXPECT_EQ(Occurrences(text, "42002"), 1u) << text.substr(0, 2000);
        EXPECT_THAT(text, Not(HasSubstr("The world was not replaced")));
    }
}

// Graphs nested past the depth every walk can take: a file chaining thirty thousand USEs and scripts of
// both engines nesting groups in a loop. The placements past the limit are refused with a warning, the
// world draws nothing deeper, and its frames and its end walk the rest without running out of stack.
TEST(HostileInputTest, ScenesNestedPastTheDepthLimitAreRefusedAndTheWorldRuns) {
    core::test::TempFolder folder;
    {
        std::ofstream file(folder / "chain.wrl");
        file << "#VRML V2.0 utf8\nDEF L0 Shape { geometry Box {} }\n";
        for (int level = 1; level <= 30000; ++level)
            file << "DEF L" << level << " Transform { children USE L" << level - 1 << " }\n";
        file << "Shape { geometry Sphere {} }\n";
    }
    for (const char* engine : {"javascript:", "javascript://V8\n"}) {
        std::ofstream file(folder / (std::string(engine).size() > 11 ? "v8.wrl" : "own.wrl"));
        file << "#VRML V2.0 utf8\nDEF Top Transform { }\nShape { geometry Sphere {} }\n"
                "DEF S Script { field SFNode top USE Top url \"" << engine
             << "function initialize() { var t = top;\n"
                "  for (var i = 0; i < 2200; i++) {\n"
                "    var made = Browser.createVrmlFromString('Transform { }');\n"
                "    t.addChildren = made; t = made[0];\n"
                "  }\n"
                "  print('nested');\n"
                "}\" }\n";
    }
    worldload::LoadOptions options;
    options.seconds = 0.05;
    // Placing each group checks the chain above it, so the loop's cost grows with the square of the depth
    // it reaches; a loaded machine must not stop the script before it has gone past the limit.
    options.settings = {{"config/script/maxRunMilliseconds", 120000}};
    for (const char* name : {"chain.wrl", "own.wrl", "v8.wrl"}) {
        SCOPED_TRACE(name);
        const auto start = std::chrono::steady_clock::now();
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / name, options);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text.substr(0, 2000);
        EXPECT_THAT(text, HasSubstr(" of Transform: the scene would be nested deeper than "
                                    "2048 levels"));
        EXPECT_EQ(CountOf(report, "Sphere"), 1u);
        EXPECT_GT(report.framesRun, 0u);
        if (std::string(name) != "chain.wrl") {
            EXPECT_THAT(text, HasSubstr("nested"));
        }
    }
}

// Text nested deeper than a reader goes fails its load with a warning that says so.
TEST(HostileInputTest, TextNestedDeeperThanTheReadersGoSaysSo) {
    core::test::TempFolder folder;
    {
        std::ofstream file(folder / "deep.wrl");
        file << "#VRML V2.0 utf8\n";
        for (int level = 0; level < 200000; ++level)
            file << "Group { children [ ";
    }
    {
        std::ofstream file(folder / "deep.x3d");
        file << "<X3D><Scene>";
        for (int level = 0; level < 2000; ++level)
            file << "<Group>";
    }
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"deep.wrl", "Nodes nested too deeply"},
        {"deep.x3d", "Elements nested more than 1000 levels deep: the document is not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / c.name);
        const std::string text = report.Format();
        EXPECT_FALSE(report.loaded);
        EXPECT_THAT(text, HasSubstr(c.message));
        EXPECT_THAT(text, Not(HasSubstr("memory exhausted")));
        EXPECT_GE(report.errorCount + report.warningCount, 1u) << text;
    }
}

// An .x3d file that is no XML says so in words, with a line only where the parser knows one, and the load
// report counts the error.
TEST(HostileInputTest, AnX3dFileThatIsNotXmlSaysWhyAndCountsAsAnError) {
    core::test::TempFolder folder;
    const struct {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"hello.x3d", "hello", "X3DParser:: Error, 'The document is not XML: it does not begin with a tag'"},
        {"classic.x3d", "#VRML V2.0 utf8\nShape { geometry Box {} }\n",
         "X3DParser:: Error, 'The document is not XML: it does not begin with a tag'"},
        {"blank.x3d", " \n\t\n", "X3DParser:: Error, 'The document is empty'"},
        {"broken.x3d", "<X3D>\n<Scene><Shape></Scene></X3D>", "X3DParser:: Error at line 2, position "},
        {"cut.x3d", "<X3D>\n<Scene>\n<Group>", "X3DParser:: Error at line 3, the end of the document, '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder / c.name) << c.text;
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / c.name);
        const std::string text = report.Format();
        EXPECT_FALSE(report.loaded);
        EXPECT_THAT(text, HasSubstr(c.message));
        EXPECT_THAT(text, Not(HasSubstr("line 0")));
        EXPECT_EQ(report.errorCount, 1u) << text;
    }
}

// A damaged picture opened as the world says why nothing is shown; so does one named by its type only.
TEST(HostileInputTest, ADamagedPictureOpenedDirectlySaysWhy) {
    core::test::TempFolder folder;
    std::ofstream(folder / "cut.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "garbage";
    std::ofstream(folder / "noise.JPG", std::ios::binary) << std::string(100, '\x5a');
    std::ofstream(folder / "broken.wrl") << "#VRML V2.0 utf8\nShape {";
    for (const char* name : {"cut.png", "noise.JPG"}) {
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / name);
        EXPECT_FALSE(report.loaded);
        EXPECT_THAT(report.Format(), HasSubstr(name + std::string("' could not be read as a picture: the file is damaged, "
                                                                  "cut short or of a form no reader takes")));
    }
    EXPECT_THAT(worldload::LoadWorld(folder / "broken.wrl").Format(), Not(HasSubstr("could not be read as")));
}


namespace fieldroom {

// Declarations of f0 .. f(count - 1), in the form a world of that encoding writes them.
std::string FieldDeclarations(bool xml, int count) {
    std::string text;
    text.reserve(static_cast<size_t>(count) * 64);
    for (int i = 0; i < count; ++i) {
        const std::string name = "f" + std::to_string(i);
        text += xml ? "<field name='" + name + "' type='SFInt32' accessType='initializeOnly' value='1'/>\n"
                    : "field SFInt32 " + name + " 1\n";
    }
    return text;
}

std::string X3dWorld(const std::string& scene) {
    return "<?xml version='1.0' encoding='UTF-8'?>\n<X3D profile='Full' version='3.3'><Scene>\n" + scene +
           "<Shape><Box/></Shape></Scene></X3D>\n";
}

} // namespace fieldroom

// A node holds at most 65,535 fields. A declaration past them is refused with a message that says so (not
// as a redeclaration, and not silently), and the rest of the world is read; a name the full node already
// has is still a redeclaration.
TEST(HostileInputTest, ADeclarationPastTheLastFieldNumberIsRefusedWithItsReason) {
    constexpr int kDeclared = 65540;
    const std::string vrmlFields = fieldroom::FieldDeclarations(false, kDeclared);
    const std::string xmlFields = fieldroom::FieldDeclarations(true, kDeclared);
    const std::string vrmlAgain = "field SFInt32 f3 2\n";
    const std::string xmlAgain = "<field name='f3' type='SFInt32' accessType='initializeOnly' value='2'/>\n";
    const struct {
        const char* file;
        std::string text;
        const char* refused;
        const char* unsaid;
    } cases[] = {
        {"script.wrl", "#VRML V2.0 utf8\nScript {\n" + vrmlFields + "}\nShape { geometry Box {} }\n",
         "Too many Script fields (65535 at most): f65539", "Redeclaration"},
        {"proto.wrl", "#VRML V2.0 utf8\nPROTO P [\n" + vrmlFields + "] { Group {} }\nP {}\nShape { geometry Box {} }\n",
         "Too many Proto fields (65535 at most): f65539", "Redeclaration"},
        {"shader.wrl",
         "#VRML V2.0 utf8\nShape { appearance Appearance { shaders ComposedShader {\n" + vrmlFields +
             "} } geometry Box {} }\n",
         "Too many Shader fields (65535 at most): f65539", "Redeclaration"},
        {"again.wrl", "#VRML V2.0 utf8\nScript {\n" + vrmlFields + vrmlAgain + "}\nShape { geometry Box {} }\n",
         "Redeclaration of Script field: f3", "fields (65535 at most): f3"},
        {"script.x3d", fieldroom::X3dWorld("<Script>\n" + xmlFields + "</Script>\n"),
         "Too many Script fields (65535 at most): f65539", "Redeclaration"},
        {"proto.x3d",
         fieldroom::X3dWorld("<ProtoDeclare name='P'><ProtoInterface>\n" + xmlFields +
                             "</ProtoInterface><ProtoBody><Group/></ProtoBody></ProtoDeclare><ProtoInstance name='P'/>\n"),
         "Too many Proto fields (65535 at most): f65539", "Redeclaration"},
        {"sensor.x3d", fieldroom::X3dWorld("<NetworkSensor>\n" + xmlFields + "</NetworkSensor>\n"),
         "Too many NetworkSensor fields (65535 at most): f65539", "Redeclaration"},
        // The XML reader passes over a prototype's repeated name without a word.
        {"again.x3d",
         fieldroom::X3dWorld("<ProtoDeclare name='P'><ProtoInterface>\n" + xmlFields + xmlAgain +
                             "</ProtoInterface><ProtoBody><Group/></ProtoBody></ProtoDeclare><ProtoInstance name='P'/>\n"),
         "Too many Proto fields (65535 at most): f65539", "fields (65535 at most): f3"},
    };
    core::test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(folder / c.file) << c.text;
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / c.file);
        const std::string text = report.Format();
        ASSERT_TRUE(report.loaded) << text.substr(0, 2000);
        EXPECT_EQ(CountOf(report, "Shape"), 1u);
        EXPECT_THAT(text, HasSubstr(c.refused));
        EXPECT_THAT(text, Not(HasSubstr(c.unsaid)));
    }
}

// A world at an address without an extension is not read (no reader takes its name), and the log says why;
// the same world at a name with one loads.
TEST(HostileInputTest, AWorldAtAnAddressWithoutAnExtensionSaysWhyItWasNotRead) {
    testsupport::TempHome home;
    testsupport::LoopbackHttpServer server;
    const testsupport::LoopbackHttpServer::Response world{
        200, "#VRML V2.0 utf8\nShape { geometry Box {} }\n", {"Content-Type: model/vrml"}};
    server.Route("/world", world);
    server.Route("/world.wrl", world);
    const worldload::WorldLoadReport bare = worldload::LoadWorld(server.Url("/world"));
    EXPECT_FALSE(bare.loaded);
    EXPECT_THAT(bare.Format(), HasSubstr(server.Url("/world") + "' was not loaded: its name has no extension that a "
                                                                 "reader takes"));
    const worldload::WorldLoadReport named = worldload::LoadWorld(server.Url("/world.wrl"));
    EXPECT_TRUE(named.loaded) << named.Format();
    EXPECT_THAT(named.Format(), Not(HasSubstr("was not loaded")));
}

// A world file whose name a reader takes but whose text it cannot read says what is wrong with the text,
// not that its name lacks an extension.
TEST(HostileInputTest, AWorldFileThatDoesNotParseIsNotSaidToLackAnExtension) {
    core::test::TempFolder folder;
    std::ofstream(folder / "junk.wrl") << "hello world\n";
    std::ofstream(folder / "cut.x3dv") << "#X3D V3.3 utf8\nPROFILE Full\nShape { geometry Box {\n";
    for (const char* name : {"junk.wrl", "cut.x3dv"}) {
        SCOPED_TRACE(name);
        const worldload::WorldLoadReport report = worldload::LoadWorld(folder / name);
        EXPECT_FALSE(report.loaded);
        EXPECT_THAT(report.Format(), HasSubstr("syntax error"));
        EXPECT_THAT(report.Format(), Not(HasSubstr("extension")));
    }
}

} // namespace
