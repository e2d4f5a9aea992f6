#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/History.h"

namespace {

using Entries = std::vector<std::string>;

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = (std::filesystem::temp_directory_path() /
                  ("kelvra-history-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tmp"))
                     .string();
    }
    void TearDown() override { std::filesystem::remove(m_path); }
    void Write(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream file(m_path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    std::string m_path;
};

TEST_F(HistoryTest, LoadKeepsWholeLinesUpToTheMaximum) {
    struct Case {
        std::string file;
        int length;
        Entries entries;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", 5, {"a", "b"}},
        {"a\nb\n", 5, {"a", "b"}},
        {"a\r\nb\r\nunfinished", 5, {"a", "b"}},
        {"a\r\n\r\nc\r\n", 5, {"a", "", "c"}},
        {"1\n2\n3\n4\n", 2, {"1", "2"}},
        {"1\n2\n3\n", 0, {}},
        {"1\n2\n3\n", -1, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        Write(c.file);
        core::History history(m_path, c.length);
        EXPECT_TRUE(history.Load());
        EXPECT_EQ(history.GetEntries(), c.entries) << c.file;
    }
    core::History missing(m_path + ".none", 5);
    EXPECT_FALSE(missing.Load());
}

TEST_F(HistoryTest, AddMovesToTheFrontTrimsAndSavesWithCrLf) {
    core::History history(m_path, 3);
    for (const char* url : {"a", "b", "c", "a", "d"})
        history.Add(url);
    EXPECT_EQ(history.GetEntries(), (Entries{"d", "a", "c"}));
    ASSERT_TRUE(history.Save());
    EXPECT_EQ(Read(), "d\r\na\r\nc\r\n");
    history.SetLength(1);
    EXPECT_EQ(history.GetEntries(), Entries{"d"});
    core::History none(m_path, 0);
    none.Add("x");
    EXPECT_TRUE(none.GetEntries().empty());
    core::History unwritable("/nonexistent-folder/RecentFiles.tmp", 5);
    EXPECT_FALSE(unwritable.Save());
}

} // namespace
