#include "services/util/RegularFile.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

using Status = RegularFile::Status;

// Neither a FIFO without a writer nor a device is opened or read: each would block or never end.
TEST(RegularFileTest, OnlyARegularFileIsOpenedOrRead) {
    test::TempFolder folder;
    std::ofstream(folder / "plain.txt") << "text";
    ASSERT_EQ(0, mkfifo((folder / "fifo").c_str(), 0600));
    ASSERT_EQ(0, symlink("/dev/zero", (folder / "zero.txt").c_str()));
    ASSERT_EQ(0, symlink((folder / "plain.txt").c_str(), (folder / "link.txt").c_str()));
    struct Case {
        std::string path;
        Status status;
        std::string text;
    } const cases[] = {
        {folder / "plain.txt", Status::Read, "text"},
        {folder / "link.txt", Status::Read, "text"},
        {folder / "fifo", Status::NotRegular, ""},
        {folder / "zero.txt", Status::NotRegular, ""},
        {"/dev/zero", Status::NotRegular, ""},
        {folder.Path(), Status::NotRegular, ""},
        {folder / "missing", Status::Missing, ""},
        {"", Status::Missing, ""},
    };
    for (const Case& c : cases) {
        std::string text = "old";
        EXPECT_EQ(c.status, RegularFile::Read(c.path, 100, text)) << c.path;
        EXPECT_EQ(c.text, text) << c.path;
        Status status = Status::Failed;
        FILE* file = RegularFile::Open(c.path, status);
        EXPECT_EQ(c.status, status) << c.path;
        EXPECT_EQ(c.status == Status::Read, file != nullptr) << c.path;
        if (file)
            std::fclose(file);
    }
    EXPECT_EQ("'" + (folder / "fifo") + "' is not a regular file, not reading it",
              RegularFile::Refusal(Status::NotRegular, folder / "fifo", 100));
    EXPECT_EQ("", RegularFile::Refusal(Status::Missing, folder / "missing", 100));
}

TEST(RegularFileTest, AReadTakesAtMostItsBoundAndSaysWhenTheFileHoldsMore) {
    test::TempFolder folder;
    const std::string big(200000, 'x');
    std::ofstream(folder / "big.txt") << big;
    std::string text;
    EXPECT_EQ(Status::Read, RegularFile::Read(folder / "big.txt", big.size(), text));
    EXPECT_EQ(big, text);
    EXPECT_EQ(Status::TooLarge, RegularFile::Read(folder / "big.txt", big.size() - 1, text));
    EXPECT_EQ(big.size() - 1, text.size());
    EXPECT_EQ(Status::TooLarge, RegularFile::Read(folder / "big.txt", 10, text));
    EXPECT_EQ("xxxxxxxxxx", text);
    EXPECT_EQ(Status::Read, RegularFile::Read(folder / "big.txt", size_t(1) << 30, text));
    EXPECT_EQ(big.size(), text.size());
    EXPECT_EQ("'f' is larger than 64 KB, not reading it", RegularFile::Refusal(Status::TooLarge, "f", 65536));
    EXPECT_EQ("'f' is larger than 2 MB, not reading it", RegularFile::Refusal(Status::TooLarge, "f", 2 << 20));
}

} // namespace
} // namespace core
