#include "services/net/NetFolders.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace core {
namespace {

// What the network gave lies in the program's temporary folder, whatever way its path is spelled; nothing
// else does. Without a safe temporary folder there is no cache folder either (nothing is downloaded), never
// one relative to wherever the program runs.
TEST(NetFoldersTest, FetchedFilesAreThoseOfTheTemporaryFolder) {
    test::TempFolder folder;
    const test::ScopedEnv cache("XDG_CACHE_HOME", folder.Path().c_str());
    const std::string temp = NetFolders::TempDirectory();
    ASSERT_EQ(temp, folder / "Kelvra/");
    std::filesystem::create_directories(folder / "elsewhere");
    std::filesystem::create_symlink(temp, folder / "elsewhere/into-temp");
    const struct {
        std::string path;
        bool fetched;
    } cases[] = {
        {NetFolders::UrlCacheFolder() + "/0123456789abcdef/x.lnk", true},
        {NetFolders::CacheFolder() + "/host/x.lnk", true},
        {temp + "data-0123.lnk", true},
        {folder / "elsewhere/into-temp/data-0123.lnk", true},
        {folder / "elsewhere/../Kelvra/UrlCache/x.lnk", true},
        {folder / "elsewhere/x.lnk", false},
        {folder / "Kelvra-not/x.lnk", false},
        {folder / "x.lnk", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetFolders::HoldsFetchedFile(c.path), c.fetched) << c.path;

    std::ofstream(folder / "a-file") << "x";
    const test::ScopedEnv unusable("XDG_CACHE_HOME", (folder / "a-file").c_str());
    EXPECT_EQ(NetFolders::TempDirectory(), "");
    EXPECT_EQ(NetFolders::CacheFolder(), "");
    EXPECT_EQ(NetFolders::UrlCacheFolder(), "");
    EXPECT_FALSE(NetFolders::HoldsFetchedFile("UrlCache/0123456789abcdef/x.lnk"));
}

} // namespace
} // namespace core
