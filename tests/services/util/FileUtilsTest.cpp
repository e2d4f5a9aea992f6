#include "services/util/FileUtils.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

TEST(FileUtilsTest, StatFileReportsSizeAndTimeOrLeavesOutputsAlone) {
    test::TempFolder folder;
    const std::string path = folder / "f.bin";
    FILE* file = OpenFileUtf8(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("12345", file);
    std::fclose(file);

    double time = -1;
    int32_t size = -1;
    ASSERT_TRUE(StatFile(path, time, size));
    EXPECT_EQ(size, 5);
    EXPECT_NEAR(time, static_cast<double>(std::time(nullptr)), 60.0);

    double untouchedTime = 7;
    int32_t untouchedSize = 8;
    EXPECT_FALSE(StatFile(folder / "missing", untouchedTime, untouchedSize));
    EXPECT_EQ(untouchedTime, 7);
    EXPECT_EQ(untouchedSize, 8);
    EXPECT_EQ(OpenFileUtf8(folder / "missing", "rb"), nullptr);
}

TEST(FileUtilsTest, StreamsOpenByPathAndFlagFailure) {
    test::TempFolder folder;
    std::ofstream out;
    OpenOutputFileStream(out, folder / "s.txt", std::ios::binary);
    ASSERT_TRUE(out.good());
    out << "text";
    out.close();
    std::ifstream in;
    OpenInputFileStream(in, folder / "s.txt", std::ios::binary);
    std::string word;
    in >> word;
    EXPECT_EQ(word, "text");
    std::ifstream missing;
    OpenInputFileStream(missing, folder / "none", std::ios::binary);
    EXPECT_TRUE(missing.fail());
}

TEST(FileUtilsTest, FoldersAreCreatedAndRemoved) {
    test::TempFolder folder;
    EXPECT_TRUE(CreateDirectories(folder.Path(), {"a", "b", "c"}));
    struct stat info {};
    EXPECT_EQ(stat((folder / "a/b/c").c_str(), &info), 0);
    // A base folder that does not exist yet, as ~/.config in a fresh home, is made too.
    EXPECT_TRUE(CreateDirectories(folder / "home/.config", {"Kelvra", "Player"}));
    EXPECT_EQ(stat((folder / "home/.config/Kelvra/Player").c_str(), &info), 0);
    EXPECT_TRUE(CreateDirectoryUtf8(folder / "a")) << "an existing folder is fine";
    EXPECT_FALSE(RemoveDirectoryUtf8(folder / "a")) << "not empty";
    EXPECT_TRUE(RemoveDirectoryUtf8(folder / "a/b/c"));
    EXPECT_FALSE(RemoveDirectoryUtf8(folder / "a/b/c"));
}

TEST(FileUtilsTest, DirectoryOfPathKeepsTheTrailingSeparator) {
    struct Case {
        const char* path;
        const char* folder;
    } const cases[] = {
        {"/opt/viewer/viewer", "/opt/viewer/"},
        {"D:\\Programs\\Viewer\\viewer.exe", "D:\\Programs\\Viewer\\"},
        {"viewer", ""},
        {"/viewer", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectoryOfPath(c.path), c.folder) << c.path;
    const std::string module = GetModuleDirectory();
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(module.front(), '/');
    EXPECT_EQ(module.back(), '/');
    EXPECT_FALSE(GetCurrentFolder().empty());
}

TEST(FileUtilsTest, FindLastOf) {
    EXPECT_EQ(FindLastOf("a/b\\c", "/\\"), 3);
    EXPECT_EQ(FindLastOf("abc", "/"), -1);
    EXPECT_EQ(FindLastOf("", "/"), -1);
    EXPECT_EQ(FindLastOf("a/b", ""), -1);
}

TEST(FileUtilsTest, XdgFoldersFollowTheVariablesOrHome) {
    test::TempFolder folder;
    const test::ScopedEnv home("HOME", folder.Path().c_str());
    {
        const test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        const test::ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(GetUserAppDataFolder(), folder / ".config");
        EXPECT_EQ(GetUserDataFolder(), folder / ".local/share");
    }
    const test::ScopedEnv config("XDG_CONFIG_HOME", (folder / "cfg").c_str());
    EXPECT_EQ(GetUserAppDataFolder(), folder / "cfg");
}

TEST(FileUtilsTest, TempDirectoryIsPrivateAndRefusesALinkedFolder) {
    test::TempFolder folder;
    {
        const test::ScopedEnv cache("XDG_CACHE_HOME", (folder / "cache").c_str());
        const std::string temp = GetTempDirectory();
        EXPECT_EQ(temp, folder / "cache/Kelvra/");
        struct stat info {};
        ASSERT_EQ(stat(temp.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // A folder left too open is closed again.
        chmod(temp.c_str(), 0755);
        EXPECT_EQ(GetTempDirectory(), temp);
        stat(temp.c_str(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    ASSERT_EQ(mkdir((folder / "elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder / "linked").c_str(), 0700), 0);
    ASSERT_EQ(symlink((folder / "elsewhere").c_str(), (folder / "linked/Kelvra").c_str()), 0);
    const test::ScopedEnv cache("XDG_CACHE_HOME", (folder / "linked").c_str());
    EXPECT_EQ(GetTempDirectory(), "");
}

} // namespace
} // namespace core
