#include "services/settings/OptionsFile.h"
#include "services/Registry.h"
#include "services/TempFolder.h"
#include "services/settings/Key.h"
#include "services/settings/RegistryValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

std::string Written(Registry& registry) {
    std::ostringstream out;
    WriteOptionsText(out, registry.FindKey("config"));
    return out.str();
}

class OptionsFileTest : public testing::Test {
protected:
    // Reads `xml` (a document body) as an options file into `registry`.
    bool ReadText(const std::string& xml) {
        const std::string path = m_folder / "options.xml";
        WriteBytes(path, xml);
        return ReadOptionsFile(path, m_registry);
    }

    test::TempFolder m_folder;
    Registry m_registry;
};

TEST_F(OptionsFileTest, WritesTheDocumentedLayoutWithCrLf) {
    ASSERT_TRUE(m_registry.SetSetting("config/interface/maxFPS", 70));
    ASSERT_TRUE(m_registry.SetSetting("config/startUp/showIntro", true));
    EXPECT_EQ(Written(m_registry), "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n"
                                   "<!-- The Kelvra options file -->\r\n"
                                   "<Kelvra>\r\n"
                                   "  <Key name=\"interface\">\r\n"
                                   "    <Int name=\"maxFPS\" value=\"70\" />\r\n"
                                   "  </Key> <!-- interface -->\r\n"
                                   "  <Key name=\"startUp\">\r\n"
                                   "    <Bool name=\"showIntro\" value=\"true\" />\r\n"
                                   "  </Key> <!-- startUp -->\r\n"
                                   "</Kelvra>\r\n");
}

TEST_F(OptionsFileTest, ValueTextsOfEveryType) {
    struct Case {
        const char* path;
        std::function<void(Registry&)> set;
        const char* line;
    } const cases[] = {
        {"config/b", [](Registry& r) { r.SetSetting("config/b", false); },
         "  <Bool name=\"b\" value=\"false\" />\r\n"},
        {"config/c", [](Registry& r) { r.SetSetting("config/c", 'x'); },
         "  <Char name=\"c\" value=\"x\" />\r\n"},
        {"config/i", [](Registry& r) { r.SetSetting("config/i", -42); },
         "  <Int name=\"i\" value=\"-42\" />\r\n"},
        {"config/f", [](Registry& r) { r.SetSetting("config/f", 0.00001f); },
         "  <Float name=\"f\" value=\"1e-05\" />\r\n"},
        {"config/g", [](Registry& r) { r.SetSetting("config/g", 1234567.0f); },
         "  <Float name=\"g\" value=\"1.23457e+06\" />\r\n"},
        {"config/h", [](Registry& r) { r.SetSetting("config/h", 2.5f); },
         "  <Float name=\"h\" value=\"2.5\" />\r\n"},
        {"config/s", [](Registry& r) { r.SetSetting("config/s", std::string("say \"a\" & <b>")); },
         "  <String name=\"s\" value=\"say &quot;a&quot; &amp; &lt;b&gt;\" />\r\n"},
    };
    for (const Case& c : cases) {
        Registry registry;
        c.set(registry);
        const std::string text = Written(registry);
        EXPECT_NE(text.find(c.line), std::string::npos) << c.path << "\n" << text;
    }
}

TEST_F(OptionsFileTest, FixtureWithEveryEntryKindRoundTripsByteForByte) {
    const std::string fixture = std::string(KELVRA_TEST_DATA_DIR) + "/services/options/every-kind.xml";
    ASSERT_TRUE(ReadOptionsFile(fixture, m_registry));
    EXPECT_EQ(Written(m_registry), ReadBytes(fixture));

    std::string title;
    EXPECT_TRUE(m_registry.GetSetting("config/interface/title", title));
    EXPECT_EQ(title, "a \"b\" & <c>");
    bool gravity = false;
    EXPECT_TRUE(m_registry.GetSetting("config/interface/navigationModes/WALK/gravity", gravity));
    EXPECT_TRUE(gravity);

    m_registry.SetConfigFile(m_folder / "saved.xml");
    ASSERT_TRUE(m_registry.WriteOptionsFile());
    EXPECT_EQ(ReadBytes(m_folder / "saved.xml"), ReadBytes(fixture));
}

TEST_F(OptionsFileTest, MergesByKindAndKeepsTheFirstType) {
    ASSERT_TRUE(ReadText("<Kelvra>"
                         "<Float name=\"n\" value=\"2.5\"/>"
                         "<Int name=\"n\" value=\"5\"/>"
                         "<Int name=\"m\" value=\"1\"/><Int name=\"m\" value=\"2\"/>"
                         "<String name=\"s\" value=\"\"/>"
                         "<Bool name=\"b\" value=\"TRUE\"/>"
                         "<Bool name=\"bad\" value=\"yes\"/>"
                         "<Int name=\"noValue\"/><Int value=\"3\"/><Int name=\"empty\" value=\"\"/>"
                         "<Int name=\"partial\" value=\" 12abc\"/><Int name=\"letters\" value=\"abc\"/>"
                         "<Float name=\"exp\" value=\"1.5e2x\"/>"
                         "<Char name=\"c\" value=\"xyz\"/>"
                         "<Other name=\"o\" value=\"1\"/>"
                         "</Kelvra>"));
    int n = 0;
    EXPECT_TRUE(m_registry.GetSetting("config/n", n)) << "the Int kind is read before the Float kind";
    EXPECT_EQ(n, 5);
    int m = 0;
    EXPECT_TRUE(m_registry.GetSetting("config/m", m));
    EXPECT_EQ(m, 2);
    bool b = false;
    EXPECT_TRUE(m_registry.GetSetting("config/b", b));
    EXPECT_TRUE(b);
    EXPECT_EQ(m_registry.FindValue("config/bad"), nullptr);
    EXPECT_EQ(m_registry.FindValue("config/noValue"), nullptr);
    EXPECT_EQ(m_registry.FindValue("config/empty"), nullptr);
    EXPECT_EQ(m_registry.FindValue("config/o"), nullptr);
    int partial = 0, letters = -1;
    EXPECT_TRUE(m_registry.GetSetting("config/partial", partial));
    EXPECT_EQ(partial, 12);
    EXPECT_TRUE(m_registry.GetSetting("config/letters", letters));
    EXPECT_EQ(letters, 0);
    float exponent = 0;
    EXPECT_TRUE(m_registry.GetSetting("config/exp", exponent));
    EXPECT_FLOAT_EQ(exponent, 150.0f);
    std::string s = "x";
    EXPECT_TRUE(m_registry.GetSetting("config/s", s));
    EXPECT_EQ(s, "");
    char c = 0;
    EXPECT_TRUE(GetRegistryValue<char>(m_registry.FindValue("config/c"), c));
    EXPECT_EQ(c, 'x');

    // Values of one key come out ordered by kind.
    const Key* config = m_registry.FindKey("config");
    std::vector<int> types;
    for (size_t i = 0; i < config->GetValueCount(); ++i)
        types.push_back(config->GetValue(i)->GetType());
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
}

TEST_F(OptionsFileTest, MergingNeverDeletesAndNestedKeysAreReused) {
    ASSERT_TRUE(m_registry.SetSetting("config/interface/kept", 7));
    ASSERT_TRUE(ReadText("<Kelvra><Key name=\"interface\"><Int name=\"maxFPS\" value=\"30\"/></Key>"
                         "<Key><Int name=\"lost\" value=\"1\"/></Key></Kelvra>"));
    EXPECT_EQ(m_registry.FindKey("config")->GetChildCount(), 1u);
    int kept = 0, maxFps = 0;
    EXPECT_TRUE(m_registry.GetSetting("config/interface/kept", kept));
    EXPECT_TRUE(m_registry.GetSetting("config/interface/maxFPS", maxFps));
    EXPECT_EQ(maxFps, 30);
    EXPECT_EQ(m_registry.FindValue("config/lost"), nullptr);
}

TEST_F(OptionsFileTest, FloatKeepsSixSignificantDigits) {
    ASSERT_TRUE(m_registry.SetSetting("config/f", 0.123456789f));
    const std::string path = m_folder / "f.xml";
    m_registry.SetConfigFile(path);
    ASSERT_TRUE(m_registry.WriteOptionsFile());
    Registry again;
    ASSERT_TRUE(ReadOptionsFile(path, again));
    float f = 0;
    EXPECT_TRUE(again.GetSetting("config/f", f));
    EXPECT_EQ(f, 0.123457f);
}

TEST_F(OptionsFileTest, OtherRootElementReadsNothing) {
    EXPECT_TRUE(ReadText("<Other><Int name=\"n\" value=\"1\"/></Other>"));
    EXPECT_EQ(m_registry.FindKey("config"), nullptr);
}

TEST_F(OptionsFileTest, BrokenFilesWarnAndKeepTheDefaults) {
    struct Case {
        const char* name;
        const char* content; // null: no file at all
        const char* description;
    } const cases[] = {
        {"missing", nullptr, "Failed to open file"},
        {"empty", "", "Error document empty."},
        {"malformed", "<Kelvra><Int name=\"n\" value=\"1\"></Kelvra>", nullptr},
    };
    for (const Case& c : cases) {
        Registry registry;
        ASSERT_TRUE(registry.SetSetting("config/n", 9));
        const std::string path = m_folder / c.name;
        if (c.content)
            WriteBytes(path, c.content);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadOptionsFile(path, registry)) << c.name;
        testing::internal::GetCapturedStderr();
        const std::string expected = "WARNING: Error parsing config file. File: " + path + ", errormessage: ";
        const std::string log = registry.GetLogText();
        EXPECT_EQ(log.rfind(expected, 0), 0u) << log;
        if (c.description) {
            EXPECT_EQ(log, expected + c.description + "\r\n");
        }
        int n = 0;
        EXPECT_TRUE(registry.GetSetting("config/n", n));
        EXPECT_EQ(n, 9);
        EXPECT_TRUE(registry.WarningFlag());
    }
}

// A file nested deeper than the XML readers go is refused before the parser, which recurses once a level, and
// the settings keep what they held, as for a broken file; so is a device named as the settings file.
TEST_F(OptionsFileTest, FilesNestedPastTheXmlLimitOrNotRegularKeepTheDefaults) {
    const std::string hostile = std::string(KELVRA_TEST_DATA_DIR) + "/hostile/";
    std::string deep = "<Kelvra>";
    for (int i = 0; i < 40000; ++i)
        deep += "<Key name=\"k\">";
    WriteBytes(m_folder / "deep.xml", deep + "</Kelvra>");
    ASSERT_EQ(symlink("/dev/zero", (m_folder / "zero.xml").c_str()), 0);
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {hostile + "settings-nested-past-the-limit.xml", "elements nested more than 1000 levels deep"},
        {m_folder / "deep.xml", "elements nested more than 1000 levels deep"},
        {m_folder / "zero.xml", "'" + (m_folder / "zero.xml") + "' is not a regular file, not reading it"},
    };
    for (const auto& c : cases) {
        Registry registry;
        ASSERT_TRUE(registry.SetSetting("config/maxFPS", 9));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadOptionsFile(c.path, registry)) << c.path;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(registry.GetLogText(),
                  "WARNING: Error parsing config file. File: " + c.path + ", errormessage: " + c.why + "\r\n");
        int maxFps = 0;
        EXPECT_TRUE(registry.GetSetting("config/maxFPS", maxFps));
        EXPECT_EQ(maxFps, 9) << c.path;
        EXPECT_EQ(registry.FindKey("config")->GetChildCount(), 0u) << c.path;
    }
}

// Entries that would lie deeper than the settings' keys go are left out, said once; the rest of the file is
// read, and what was read saves and reads again as it was.
TEST_F(OptionsFileTest, EntriesPastTheKeyDepthAreLeftOutWithOneWarning) {
    const std::string fixture = std::string(KELVRA_TEST_DATA_DIR) + "/hostile/settings-deep-paths.xml";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(ReadOptionsFile(fixture, m_registry));
    testing::internal::GetCapturedStderr();
    std::string keys;
    for (size_t i = 0; i < Key::kMaxDepth; ++i)
        keys += "a/";
    std::string nested;
    for (size_t i = 0; i < Key::kMaxDepth; ++i)
        nested += "c/";
    int shallow = 0, inNested = 0;
    bool deepest = false;
    EXPECT_TRUE(m_registry.GetSetting("config/shallow", shallow));
    EXPECT_TRUE(m_registry.GetSetting("config/" + keys + "x", deepest));
    EXPECT_TRUE(m_registry.GetSetting("config/" + nested + "nested", inNested));
    EXPECT_EQ(inNested, 3);
    EXPECT_EQ(m_registry.FindValue("config/b/" + keys + "x"), nullptr);
    EXPECT_EQ(m_registry.GetLogText(), "WARNING: Config file " + fixture + ": 2 entries lie more than 32 keys deep, "
                                       "not read (the first: 'b/" + keys + "x')\r\n");

    const std::string saved = m_folder / "saved.xml";
    m_registry.SetConfigFile(saved);
    ASSERT_TRUE(m_registry.WriteOptionsFile());
    Registry again;
    ASSERT_TRUE(ReadOptionsFile(saved, again));
    EXPECT_EQ(Written(again), Written(m_registry));
    EXPECT_EQ(again.GetLogText(), "");

    // One entry of a million levels: refused without a key made for it, and nothing recurses at the end.
    std::string million = "<Kelvra><Bool name=\"";
    for (int i = 0; i < 1000000; ++i)
        million += "a/";
    WriteBytes(m_folder / "million.xml", million + "x\" value=\"true\"/></Kelvra>");
    auto registry = std::make_unique<Registry>();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(ReadOptionsFile(m_folder / "million.xml", *registry));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(registry->FindKey("config")->GetChildCount(), 0u);
    EXPECT_NE(registry->GetLogText().find(": 1 entry lies more than 32 keys deep, not read (the first: 'a/a/a/"),
              std::string::npos);
    registry.reset();
}

TEST_F(OptionsFileTest, FailedSaveIsLoggedAndReported) {
    ASSERT_TRUE(m_registry.SetSetting("config/n", 1));
    testing::internal::CaptureStderr();
    // No path set yet.
    EXPECT_FALSE(m_registry.WriteOptionsFile());
    // A folder that does not exist.
    m_registry.SetConfigFile(m_folder / "missing/options.xml");
    EXPECT_FALSE(m_registry.WriteOptionsFile());
    testing::internal::GetCapturedStderr();
    const std::string log = m_registry.GetLogText();
    EXPECT_NE(log.find("WARNING: Unable to save the options file: \r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: Unable to save the options file: " + (m_folder / "missing/options.xml")),
              std::string::npos)
        << log;
}

TEST_F(OptionsFileTest, FailedWriteAfterASuccessfulOpenIsReported) {
    ASSERT_TRUE(m_registry.SetSetting("config/n", 1));
    m_registry.SetConfigFile("/dev/full");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_registry.WriteOptionsFile());
    testing::internal::GetCapturedStderr();
    EXPECT_NE(m_registry.GetLogText().find("WARNING: Unable to save the options file: /dev/full"),
              std::string::npos);
}

// A save that the disk cuts short (here the file size limit, as a full disk would) leaves the earlier file
// whole and nothing beside it; a save through a link replaces the file the link names and keeps the link.
TEST_F(OptionsFileTest, ASaveCutShortKeepsTheEarlierFile) {
    const std::string path = m_folder / "options.xml";
    ASSERT_TRUE(m_registry.SetSetting("config/n", 1));
    m_registry.SetConfigFile(path);
    ASSERT_TRUE(m_registry.WriteOptionsFile());
    const std::string earlier = ReadBytes(path);
    ASSERT_TRUE(m_registry.SetSetting<std::string>("config/long", std::string(100000, 'x')));

    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    const bool written = m_registry.WriteOptionsFile();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path), earlier);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    EXPECT_NE(m_registry.GetLogText().find("WARNING: Unable to save the options file: " + path), std::string::npos);

    const std::string link = m_folder / "link.xml";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    m_registry.SetConfigFile(link);
    ASSERT_TRUE(m_registry.WriteOptionsFile());
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadBytes(path), Written(m_registry));
}

TEST_F(OptionsFileTest, SaveToAFolderPathFailsAndLeavesTheFolder) {
    m_registry.SetConfigFile(m_folder.Path());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_registry.WriteOptionsFile());
    testing::internal::GetCapturedStderr();
    struct stat info {};
    ASSERT_EQ(stat(m_folder.Path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(OptionsParseBoolTest, AcceptsOnlyTrueAndFalseInAnyCase) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    } const cases[] = {{"true", true, true}, {"FALSE", true, false}, {"TrUe", true, true},
                       {"1", false, true},   {"", false, true},      {"true ", false, true}};
    for (const Case& c : cases) {
        bool value = true;
        EXPECT_EQ(ParseBool(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

} // namespace
} // namespace core
