/*
 * Checks how Registry turns log calls into stored text, stderr output and flags. A table drives
 * each category through both positions of its switch, and the other tests cover line ends,
 * emptying the text, silencing the output and concurrent writers. Stored lines end in CR LF while
 * stderr gets a bare LF, so the two expectations differ by that one character.
 */
#include "services/Registry.h"

#include <gtest/gtest.h>

#include <thread>

namespace core {
namespace {

using LogFunction = void (Registry::*)(const std::string&);

struct CategoryCase {
    const char* name;
    LogFunction log;
    const char* switchPath; // null: always logged
    const char* prefix;
    // True where a logged line also raises the warning and UI update flags; the other categories
    // set just the log-changed flag.
    bool raisesWarning;
};

const CategoryCase kCategories[] = {
    {"content", &Registry::LogContent, "config/interface/contentWarnings", "CONTENT: ", true},
    {"info", &Registry::LogInfo, "config/interface/contentInfo", "INFO: ", false},
    {"performance", &Registry::LogPerformance, "config/interface/performanceWarnings",
     "PERFORMANCE: ", false},
    {"warning", &Registry::LogWarning, nullptr, "WARNING: ", true},
    {"error", &Registry::LogError, nullptr, "ERROR: ", true},
};

TEST(RegistryLogTest, CategoriesObeyTheirSwitches) {
    for (const CategoryCase& c : kCategories) {
        for (const bool on : {false, true}) {
            // A fresh registry per pass starts with an empty log and lowered flags, so nothing
            // carries over from the pass before.
            Registry registry;
            if (c.switchPath) {
                ASSERT_TRUE(registry.SetSetting(c.switchPath, on));
                registry.ReadInterfaceSettings();
            }
            // A row without a switch is logged in both passes. With "info" switched on, the log
            // holds "INFO: m\r\n", stderr holds "INFO: m\n" and the warning flag stays down.
            const bool logged = on || !c.switchPath;
            testing::internal::CaptureStderr();
            (registry.*c.log)("m");
            const std::string debugOutput = testing::internal::GetCapturedStderr();

            const std::string expected = logged ? std::string(c.prefix) + "m" : "";
            EXPECT_EQ(registry.GetLogText(), logged ? expected + "\r\n" : "") << c.name << " on=" << on;
            EXPECT_EQ(debugOutput, logged ? expected + "\n" : "") << c.name;
            EXPECT_EQ(registry.LogChangedFlag().load(), logged) << c.name;
            EXPECT_EQ(registry.WarningFlag().load(), logged && c.raisesWarning) << c.name;
            EXPECT_EQ(registry.UiUpdateFlag().load(), logged && c.raisesWarning) << c.name;
        }
    }
}

// A CR goes in front of each LF without a look at what precedes it, so "a\r\nb" is stored with two
// CRs. LogLine ends the line and LogText leaves it open for the next call.
TEST(RegistryLogTest, LineEndsBecomeCrLf) {
    struct Case {
        std::vector<std::pair<bool, std::string>> calls; // true: LogLine, false: LogText
        std::string text;
    } const cases[] = {
        {{{true, "a\nb"}}, "a\r\nb\r\n"},
        {{{true, "a\r\nb"}}, "a\r\r\nb\r\n"},
        {{{true, ""}}, "\r\n"},
        {{{false, "print "}, {true, "println"}}, "print println\r\n"},
        {{{false, "x\n"}, {false, "y"}}, "x\r\ny"},
    };
    for (const Case& c : cases) {
        Registry registry;
        testing::internal::CaptureStderr();
        for (const auto& [line, text] : c.calls) {
            if (line)
                registry.LogLine(text);
            else
                registry.LogText(text);
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(registry.GetLogText(), c.text);
    }
}

TEST(RegistryLogTest, TakeLogTextEmptiesTheText) {
    Registry registry;
    testing::internal::CaptureStderr();
    registry.Log("one");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(registry.TakeLogText(), "one\r\n");
    EXPECT_EQ(registry.GetLogText(), "");
}

// A program that prints the log itself turns the debugger output off; the log keeps every line.
TEST(RegistryLogTest, WithoutDebugOutputTheLogStillKeepsItsLines) {
    Registry registry;
    registry.SetDebugOutput(false);
    testing::internal::CaptureStderr();
    registry.LogWarning("w");
    registry.LogLine("line");
    registry.LogText("part");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(registry.GetLogText(), "WARNING: w\r\nline\r\npart");
    // Lines logged while the output was off are not replayed: the second capture holds "again"
    // alone.
    registry.SetDebugOutput(true);
    testing::internal::CaptureStderr();
    registry.LogLine("again");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "again\n");
}

TEST(RegistryLogTest, LinesFromSeveralThreadsStayWhole) {
    Registry registry;
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes t while earlier threads
        // are still running; the registry is shared on purpose.
        threads.emplace_back([&registry, t] {
            for (int i = 0; i < kLines; ++i)
                registry.LogWarning("thread " + std::to_string(t));
        });
    }
    for (auto& thread : threads)
        thread.join();
    testing::internal::GetCapturedStderr();
    const std::string text = registry.GetLogText();
    size_t lines = 0;
    size_t begin = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", begin)) {
        // The prefix has 16 characters and the thread number, 0 to 3, adds one digit, hence 17.
        // Lines mixed by two threads would break the prefix or the length.
        EXPECT_EQ(text.compare(begin, 16, "WARNING: thread "), 0);
        EXPECT_EQ(end - begin, 17u);
        ++lines;
        begin = end + 2;
    }
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
}

} // namespace
} // namespace core
