#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/History.h"
#include "services/support/FifoPartner.h"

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

// A FIFO or a device in the history's place is not read (it would hold the start up or fill the memory): the
// list stays empty and the reason is given. A regular file is read only as far as the list can hold.
TEST_F(HistoryTest, OnlyARegularFileIsReadAndNoFurtherThanTheListHolds) {
    ASSERT_EQ(mkfifo(m_path.c_str(), 0600), 0);
    core::History fifo(m_path, 5);
    std::string refusal;
    EXPECT_TRUE(testsupport::EndsWithoutAPartner(m_path, [&] { EXPECT_FALSE(fifo.Load(&refusal)); }, O_WRONLY))
        << "the read waited on the FIFO";
    EXPECT_EQ(refusal, "'" + m_path + "' is not a regular file, not reading it");
    fifo.Add("a");
    EXPECT_TRUE(testsupport::EndsWithoutAPartner(m_path, [&] { EXPECT_FALSE(fifo.Save()); }, O_RDONLY))
        << "the save waited on the FIFO";
    std::filesystem::remove(m_path);

    ASSERT_EQ(symlink("/dev/zero", m_path.c_str()), 0);
    core::History zero(m_path, 5);
    EXPECT_FALSE(zero.Load(&refusal));
    EXPECT_EQ(refusal, "'" + m_path + "' is not a regular file, not reading it");
    EXPECT_TRUE(zero.GetEntries().empty());
    std::filesystem::remove(m_path);

    // Entries longer than any address are passed over; a list without a maximum reads its first thousand.
    std::string text = "a\r\n" + std::string(core::History::kMaxEntryBytes + 1, 'x') + "\r\nb\r\n";
    for (int i = 0; i < 3000; ++i)
        text += "entry" + std::to_string(i) + "\r\n";
    Write(text);
    core::History unlimited(m_path, -1);
    EXPECT_TRUE(unlimited.Load());
    ASSERT_EQ(unlimited.GetEntries().size(), core::History::kMaxReadEntries);
    EXPECT_EQ(unlimited.GetEntries()[0], "a");
    EXPECT_EQ(unlimited.GetEntries()[1], "b");

    // A file of a gigabyte (sparse) costs the memory of the five entries the list holds, not of the file.
    Write("a\r\nb\r\n");
    ASSERT_EQ(truncate(m_path.c_str(), off_t{1} << 30), 0);
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    core::History large(m_path, 5);
    EXPECT_TRUE(large.Load());
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(large.GetEntries(), (Entries{"a", "b"}));
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
}

} // namespace
