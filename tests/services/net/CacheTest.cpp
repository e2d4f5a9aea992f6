#include "services/net/Cache.h"

#include "services/support/TempHome.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class CacheTest : public ::testing::Test {
protected:
    std::string CacheRoot() const { return home.TempFolder() + "KelvraTemp"; }

    // A sparse file of the given size with the given modification time (seconds since 1970).
    void MakeFile(const std::string& relative, int64_t size, time_t modified) {
        std::string path = CacheRoot() + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
        timespec times[2] = {{modified, 0}, {modified, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    testsupport::TempHome home;
};

TEST_F(CacheTest, CacheFileNameMirrorsTheUrl) {
    struct Case {
        const char* url;
        const char* media;
        const char* place;
    };
    const Case cases[] = {
        {"http://h:80/a/b/t.png?v=1", "", "h%3a80/a/b/t.png_v=1/t.png"},
        {"http://h/a/t.png", "", "h/a/t.png"},
        {"http://h/a/t.png?v=1", "image/png", "h/a/t.png_v=1/image.png"},
        {"http://h/a/t.cgi", "image/png", "h/a/t.cgi/image.png"},
        {"http://h/a/t.PNG", "image/png", "h/a/t.PNG"},
        {"http://h/a b/t?x=a/b", "", "h/a%20b/t_x=a%2fb/t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string place = core::CacheFileName(c.url, c.media);
        EXPECT_EQ(place, CacheRoot() + "/" + c.place);
        EXPECT_TRUE(fs::is_directory(fs::path(place).parent_path()));
    }
}

TEST_F(CacheTest, NoUrlPlacesAFileOutsideTheCacheFolder) {
    const char* hostile[] = {
        "http://h/../../../x/t.png",
        "http://../x/t.png",
        "http://h/a/..",
        "http://h/%2e%2e/t.png",
        "http://h/a/t.png?../../../../q",
        "http://h/a\\..\\..\\t.png",
        "../../../etc/t.png",
        "http://h/a/b?x/../../y",
    };
    std::string root = fs::weakly_canonical(CacheRoot()).string();
    for (const char* url : hostile) {
        SCOPED_TRACE(url);
        std::string place = core::CacheFileName(url, "");
        std::string resolved = fs::weakly_canonical(place).string();
        EXPECT_EQ(resolved.rfind(root + "/", 0), 0u) << resolved;
        EXPECT_NE(resolved, root);
    }
    // Nothing was created beside the cache folder.
    for (const auto& item : fs::directory_iterator(home.TempFolder()))
        EXPECT_EQ(item.path().filename(), "KelvraTemp");
}

TEST_F(CacheTest, LoadTrimsOldestFilesToTheLimit) {
    MakeFile("h/a/old.bin", 20000000, 1000);
    MakeFile("h/b/mid.bin", 20000000, 2000);
    MakeFile("new.bin", 20000000, 3000);
    std::string cwd = fs::current_path();
    core::Cache cache;
    cache.Load();
    EXPECT_EQ(fs::current_path(), cwd);
    EXPECT_TRUE(cache.IsLoaded());
    EXPECT_EQ(cache.GetTotal(), 40000000);
    EXPECT_FALSE(fs::exists(CacheRoot() + "/h/a"));
    EXPECT_TRUE(fs::exists(CacheRoot() + "/h/b/mid.bin"));
    EXPECT_TRUE(fs::exists(CacheRoot() + "/new.bin"));
    ASSERT_EQ(cache.GetFiles().size(), 2u);
    EXPECT_EQ(cache.GetFiles().front().path, CacheRoot() + "/h/b/mid.bin");
}

TEST_F(CacheTest, FolderExactlyAtTheLimitLosesNothing) {
    MakeFile("a.bin", 30000000, 1000);
    MakeFile("b.bin", 20000000, 2000);
    core::Cache cache;
    cache.Load();
    EXPECT_EQ(cache.GetTotal(), core::Cache::kLimit);
    EXPECT_TRUE(fs::exists(CacheRoot() + "/a.bin"));
    EXPECT_TRUE(fs::exists(CacheRoot() + "/b.bin"));
}

TEST_F(CacheTest, ScanSkipsDotFoldersAndRemovesEmptyOnes) {
    MakeFile(".keep/inner.bin", 10, 1000);
    fs::create_directories(CacheRoot() + "/empty/deeper");
    MakeFile("x/file.bin", 10, 1000);
    core::Cache cache;
    cache.Load();
    EXPECT_EQ(cache.GetFiles().size(), 1u);
    EXPECT_TRUE(fs::exists(CacheRoot() + "/.keep/inner.bin"));
    EXPECT_FALSE(fs::exists(CacheRoot() + "/empty"));
}

TEST_F(CacheTest, ClearBeforeLoadDeletesEverythingUpToTheCacheFolder) {
    MakeFile("h/a/one.bin", 100, 1000);
    MakeFile("two.bin", 100, 2000);
    core::Cache cache;
    cache.Clear();
    EXPECT_TRUE(cache.IsLoaded());
    EXPECT_TRUE(cache.GetFiles().empty());
    EXPECT_EQ(cache.GetTotal(), 0);
    EXPECT_FALSE(fs::exists(CacheRoot()));
    EXPECT_TRUE(fs::is_directory(home.TempFolder()));
}

TEST_F(CacheTest, MissingFolderIsNotCreatedByLoad) {
    core::Cache cache;
    cache.Load();
    cache.Refresh();
    EXPECT_TRUE(cache.IsLoaded());
    EXPECT_FALSE(fs::exists(CacheRoot()));
}

TEST_F(CacheTest, LinksAreDeletedNotFollowed) {
    std::string outside = home.Root() + "/precious.bin";
    std::ofstream(outside) << std::string(100, 'p');
    fs::create_directories(CacheRoot());
    fs::create_symlink(outside, CacheRoot() + "/link.bin");
    core::Cache cache;
    cache.Clear();
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(fs::is_symlink(CacheRoot() + "/link.bin"));
}

} // namespace
