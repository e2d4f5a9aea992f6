#include "services/util/ShellLink.h"
#include "services/TempFolder.h"
#include "services/util/ShellLinkBuilder.h"
#include "services/support/FifoPartner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace core {
namespace {

using test::BuildLink;
using test::LinkParts;

TEST(ShellLinkTest, ReadsTheLocalPath) {
    LinkParts narrow;
    LinkParts withIdList;
    withIdList.idList = true;
    LinkParts latin1;
    latin1.base = "C:\\Caf\xE9\\";
    LinkParts wide;
    wide.wideBase = u"/home/u/\u00E9t\u00E9/";
    wide.wideSuffix = u"a.wrl";
    struct Case {
        const char* name;
        LinkParts parts;
        std::string target;
    } const cases[] = {
        {"narrow", narrow, "C:\\Worlds\\scene.wrl"},
        {"id list skipped", withIdList, "C:\\Worlds\\scene.wrl"},
        {"code page text", latin1, "C:\\Caf\xC3\xA9\\scene.wrl"},
        {"unicode preferred", wide, "/home/u/\xC3\xA9t\xC3\xA9/a.wrl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseShellLink(BuildLink(c.parts)), c.target) << c.name;
}

TEST(ShellLinkTest, AnythingElseGivesAnEmptyTarget) {
    LinkParts noInfo;
    noInfo.linkInfo = false;
    LinkParts network;
    network.localFlag = false;
    LinkParts badClass;
    badClass.badClassId = true;
    const std::string good = BuildLink(LinkParts{});
    std::string unterminated = good;
    unterminated.back() = 'x'; // the suffix loses its terminator inside the block
    std::string oversized = good;
    oversized[0x4C] = '\x7F'; // block size beyond the file
    const std::string cases[] = {
        "",
        "not a link",
        BuildLink(noInfo),
        BuildLink(network),
        BuildLink(badClass),
        good.substr(0, 0x50),
        oversized,
        unterminated,
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(ParseShellLink(bytes), "");
    // Every prefix of a good file parses safely.
    for (size_t length = 0; length < good.size(); ++length)
        ParseShellLink(good.substr(0, length));
}

TEST(ShellLinkTest, ResolvesAFile) {
    test::TempFolder folder;
    LinkParts parts;
    parts.wideBase = u"/srv/worlds/";
    parts.wideSuffix = u"intro.wrl";
    std::ofstream(folder / "intro.lnk", std::ios::binary) << BuildLink(parts);
    EXPECT_EQ(ResolveShellLink(folder / "intro.lnk"), "/srv/worlds/intro.wrl");
    EXPECT_EQ(ResolveShellLink(folder / "missing.lnk"), "");
}

// Only this machine's own shortcuts are followed: one in the program's temporary folder came from the network,
// and a FIFO named like a shortcut is not waited on.
TEST(ShellLinkTest, AShortcutTheNetworkGaveOrThatIsNoFileIsNotFollowed) {
    test::TempFolder folder;
    const test::ScopedEnv cache("XDG_CACHE_HOME", folder.Path().c_str());
    LinkParts parts;
    parts.wideBase = u"/srv/worlds/";
    parts.wideSuffix = u"intro.wrl";
    std::filesystem::create_directories(folder / "Kelvra/UrlCache/0123456789abcdef");
    std::ofstream(folder / "Kelvra/UrlCache/0123456789abcdef/intro.lnk", std::ios::binary) << BuildLink(parts);
    std::ofstream(folder / "intro.lnk", std::ios::binary) << BuildLink(parts);
    ASSERT_EQ(mkfifo((folder / "pipe.lnk").c_str(), 0600), 0);
    EXPECT_EQ(ResolveShellLink(folder / "intro.lnk"), "/srv/worlds/intro.wrl");
    EXPECT_EQ(ResolveShellLink(folder / "Kelvra/UrlCache/0123456789abcdef/intro.lnk"), "");
    EXPECT_EQ(FollowShellLinks(folder / "Kelvra/UrlCache/0123456789abcdef/intro.lnk"), "");
    std::string pipe;
    EXPECT_TRUE(testsupport::EndsWithoutAPartner(folder / "pipe.lnk", [&] { pipe = ResolveShellLink(folder / "pipe.lnk"); },
                                                 O_WRONLY));
    EXPECT_EQ(pipe, "");
}

} // namespace
} // namespace core
