#include "services/util/KeyStore.h"
#include "services/TempFolder.h"
#include "services/support/FifoPartner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

TEST(KeyStoreTest, WrittenValuesSurviveAReload) {
    test::TempFolder folder;
    const std::string path = folder / "config/Kelvra/KelvraPlayer/KeyStore.txt";
    KeyStore store(path);
    EXPECT_TRUE(store.Load()) << "a missing file is an empty store";
    const KeyStoreKey key{&store, "Software\\Classes\\.wrl"};
    EXPECT_TRUE(WriteRegistryString(key, u"", "KelvraPlayer.wrl"));
    EXPECT_TRUE(WriteRegistryString(key, u"Content Type", "model/vrml"));
    EXPECT_TRUE(WriteRegistryString({&store, "odd\tkey"}, u"line\nname", "back\\slash\r"));

    KeyStore again(path);
    ASSERT_TRUE(again.Load());
    std::string value;
    EXPECT_TRUE(again.GetString("Software\\Classes\\.wrl", "", value));
    EXPECT_EQ(value, "KelvraPlayer.wrl");
    EXPECT_TRUE(again.GetString("Software\\Classes\\.wrl", "Content Type", value));
    EXPECT_EQ(value, "model/vrml");
    EXPECT_TRUE(again.GetString("odd\tkey", "line\nname", value));
    EXPECT_EQ(value, "back\\slash\r");
    EXPECT_FALSE(again.GetString("Software\\Classes\\.x3d", "", value));
}

TEST(KeyStoreTest, RemoveKeyTakesItsSubkeysOnly) {
    KeyStore store("/unused");
    store.SetString("a", "v", "1");
    store.SetString("a\\b", "v", "2");
    store.SetString("ab", "v", "3");
    EXPECT_TRUE(store.RemoveKey("a"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("a\\b"));
    EXPECT_TRUE(store.HasKey("ab"));
    EXPECT_FALSE(store.RemoveKey("a"));
    EXPECT_TRUE(store.RemoveValue("ab", "v"));
    EXPECT_FALSE(store.HasKey("ab"));
}

TEST(KeyStoreTest, FailuresAreReported) {
    test::TempFolder folder;
    // The store's folder cannot be made under a plain file.
    std::ofstream(folder / "file") << "x";
    KeyStore blocked(folder / "file/KeyStore.txt");
    EXPECT_FALSE(WriteRegistryString({&blocked, "k"}, u"n", "v"));
    EXPECT_FALSE(WriteRegistryString({nullptr, "k"}, u"n", "v"));

    std::ofstream(folder / "broken.txt") << "only\ttwo fields\n";
    KeyStore broken(folder / "broken.txt");
    broken.SetString("stale", "n", "v");
    EXPECT_FALSE(broken.Load());
    EXPECT_FALSE(broken.HasKey("stale"));
}

TEST(KeyStoreTest, DefaultPathIsInThePerUserFolder) {
    test::TempFolder folder;
    const test::ScopedEnv config("XDG_CONFIG_HOME", folder.Path().c_str());
    EXPECT_EQ(KeyStore::DefaultPath(), folder / "Kelvra/KelvraPlayer/KeyStore.txt");
}

// A store that is a FIFO, a device or larger than any store is not read (the read would wait or fill the
// memory): the store is empty and says why.
TEST(KeyStoreTest, AFileThatIsNoRegularOneOrTooLargeIsNotRead) {
    test::TempFolder folder;
    const std::string path = folder / "KeyStore.txt";
    const struct {
        const char* name;
        std::function<void()> make;
        std::string refusal;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "'" + path + "' is not a regular file, not reading it"},
        {"device", [&] { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
         "'" + path + "' is not a regular file, not reading it"},
        {"too large",
         [&] {
             std::ofstream{path};
             ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(KeyStore::kMaxFileBytes) + 1), 0);
         },
         "'" + path + "' is larger than 16 MB, not reading it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(path.c_str());
        c.make();
        KeyStore store(path);
        store.SetString("stale", "n", "v");
        bool loaded = true;
        std::string refusal;
        EXPECT_TRUE(testsupport::EndsWithoutAPartner(path, [&] { loaded = store.Load(&refusal); }, O_WRONLY))
            << "the read waited on the FIFO";
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(store.HasKey("stale"));
        EXPECT_EQ(refusal, c.refusal);
    }
}

} // namespace
} // namespace core
