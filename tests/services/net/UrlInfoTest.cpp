#include "services/net/UrlInfo.h"

#include "services/support/TempHome.h"
#include "support/GrowthRatio.h"

#include <fstream>
#include <gtest/gtest.h>

using core::UrlInfo;

namespace {

struct ParseCase {
    const char* text;
    const char* base;
    const char* scheme;
    const char* host;
    const char* directory;
    const char* fileName;
    const char* query;
    const char* localFile;
};

TEST(UrlInfoTest, ParsesAndResolvesTable) {
    const ParseCase cases[] = {
        {"  http://h:8080/a/./b/../c.wrl?x=1#vp \t\r\n", "", "http", "h:8080", "a", "c.wrl", "x=1", ""},
        {"tex/a.png", "http://h/w", "http", "h", "w/tex", "a.png", "", ""},
        {"/img/b.png", "http://h/w", "http", "h", "img", "b.png", "", ""},
        {"HTTP://Host/A.WRL", "", "HTTP", "Host", "", "A.WRL", "", ""},
        {"c:\\w\\s.wrl", "/home/u", "", "C:\\", "w", "s.wrl", "", "C:\\w/s.wrl"},
        {"..\\t.png", "C:\\w\\x", "", "C:\\", "w", "t.png", "", "C:\\w/t.png"},
        {"\\\\srv\\share\\s.wrl", "", "", "\\\\", "srv/share", "s.wrl", "", "\\\\srv/share/s.wrl"},
        {"file:///D:/m/s.x3d", "", "", "D:\\", "m", "s.x3d", "", "D:\\m/s.x3d"},
        {"file:C:/a.wrl", "", "", "C:\\", "", "a.wrl", "", "C:\\a.wrl"},
        {"file://srv/a.wrl", "", "", "\\\\", "srv", "a.wrl", "", "\\\\srv/a.wrl"},
        // POSIX forms of local files.
        {"file:///home/u/a.wrl", "", "", "/", "home/u", "a.wrl", "", "/home/u/a.wrl"},
        {"FILE://localhost/home/u/a.wrl", "", "", "/", "home/u", "a.wrl", "", "/home/u/a.wrl"},
        {"//home/u/a.wrl", "", "", "/", "home/u", "a.wrl", "", "/home/u/a.wrl"},
        {"tex/a.png", "/home/u/w", "", "/", "home/u/w/tex", "a.png", "", "/home/u/w/tex/a.png"},
        {"../t.png", "/home/u/w", "", "/", "home/u", "t.png", "", "/home/u/t.png"},
        {"/abs/t.png", "/home/u/w", "", "/", "abs", "t.png", "", "/abs/t.png"},
        {"/abs/t.png", "http://h/w", "http", "h", "abs", "t.png", "", ""},
        {"s.wrl", "", "", "", "", "s.wrl", "", "s.wrl"},
        {"a/../../b.wrl", "", "", "", "..", "b.wrl", "", "../b.wrl"},
        {"../../b.wrl", "", "", "", "../..", "b.wrl", "", "../../b.wrl"},
        {"x.wrl#vp", "", "", "", "", "x.wrl", "", "x.wrl"},
        // Relative and file: URLs name local files percent-decoded; an absolute path alone is a file name.
        {"a%20b.wrl", "", "", "", "", "a%20b.wrl", "", "a b.wrl"},
        {"t%2Fx%00%zz%4+%41.png", "/home/u%20v", "", "/", "home/u%20v", "t%2Fx%00%zz%4+%41.png", "",
         "/home/u v/t%2Fx%00%zz%4+A.png"},
        {"file:///home/u/a%20b.wrl", "", "", "/", "home/u", "a%20b.wrl", "", "/home/u/a b.wrl"},
        {"/home/u/a%20b.wrl", "", "", "/", "home/u", "a%20b.wrl", "", "/home/u/a%20b.wrl"},
        {"http://h", "", "http", "h", "", "", "", ""},
        {"Data:image/png;base64,AA#x", "http://h/w", "data", "", "", "image/png;base64,AA#x", "", ""},
        {"URN:web3d:x", "", "", "", "", "URN:web3d:x", "", ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        UrlInfo info(c.text, c.base);
        EXPECT_EQ(info.GetScheme(), c.scheme);
        EXPECT_EQ(info.GetHost(), c.host);
        EXPECT_EQ(info.GetDirectory(), c.directory);
        EXPECT_EQ(info.GetFileName(), c.fileName);
        EXPECT_EQ(info.GetQuery(), c.query);
        EXPECT_EQ(info.GetLocalFile(), c.localFile);
    }
}

TEST(UrlInfoTest, StateAndCountsByForm) {
    struct StateCase {
        const char* text;
        const char* known;
        int state;
        int total;
        int loaded;
    };
    const StateCase cases[] = {
        {"", "", 0, 0, 0},
        {" \t ", "", 0, 0, 0},
        {"urn:x", "", 0, 0, 0},
        {"data:text/plain,a", "", 0, 0, 0},
        {"javascript:go()", "", 0, 0, 0},
        {"#vp", "", 0, 0, 0},
        {"http://h/a.wrl", "", 0, -1, 0},
        {"http://h/a.wrl", "/tmp/x", 5, -1, 0},
        {"/home/a.wrl", "", 5, -1, -1},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.text);
        UrlInfo info(c.text, "", c.known);
        EXPECT_EQ(info.GetState(), c.state);
        EXPECT_EQ(info.GetBytesTotal(), c.total);
        EXPECT_EQ(info.GetBytesLoaded(), c.loaded);
    }
    EXPECT_TRUE(UrlInfo("JavaScript:x").IsScript());
    EXPECT_TRUE(UrlInfo("#vp").GetUrl().empty());
}

TEST(UrlInfoTest, GetUrlAndBaseUrl) {
    EXPECT_EQ(UrlInfo("http://h").GetUrl(), "http://h/");
    EXPECT_EQ(UrlInfo("http://h/a/b/c.wrl?q=1#f").GetUrl(), "http://h/a/b/c.wrl?q=1");
    EXPECT_EQ(UrlInfo("http://h/a/b/c.wrl?q=1").GetBaseUrl(), "http://h/a/b");
    EXPECT_EQ(UrlInfo("http://h/c.wrl").GetBaseUrl(), "http://h/");
    EXPECT_EQ(UrlInfo("/home/u/a.wrl?x").GetUrl(), "/home/u/a.wrl?x");
    // A local URL keeps its escapes; only the file name it gives is decoded.
    EXPECT_EQ(UrlInfo("a%20b.wrl", "/w").GetUrl(), "/w/a%20b.wrl");
    EXPECT_EQ(UrlInfo("/home/u/a.wrl").GetBaseUrl(), "/home/u");
    EXPECT_EQ(UrlInfo("c:\\w\\s.wrl").GetBaseUrl(), "C:\\w");
    // A base made by GetBaseUrl resolves back to the same place.
    UrlInfo world("http://h/w/world.wrl");
    EXPECT_EQ(UrlInfo("t.png", world.GetBaseUrl()).GetUrl(), "http://h/w/t.png");
    UrlInfo root("http://h/world.wrl");
    EXPECT_EQ(UrlInfo("t.png", root.GetBaseUrl()).GetUrl(), "http://h/t.png");
    // Without a host the first folder must not turn into one: what lies beside the file is found beside it.
    UrlInfo hostless("http:///a/b/world.wrl");
    EXPECT_EQ(hostless.GetBaseUrl(), "http:///a/b");
    EXPECT_EQ(hostless.GetUrl(), "a/b/world.wrl");
    EXPECT_EQ(UrlInfo("t.png", hostless.GetBaseUrl()).GetUrl(), "a/b/t.png");
    EXPECT_EQ(UrlInfo("http://h/a/b").GetPathSegments(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(UrlInfo("http://h/a/b/c/d.png").GetPathSegments(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(UrlInfoTest, RelativeUrlTable) {
    struct RelativeCase {
        const char* self;
        const char* reference;
        const char* expected;
    };
    const RelativeCase cases[] = {
        {"/w/tex/a.png", "/w/v.kvf", "tex/a.png"},
        {"/w/a.png", "/w/sub/v.kvf", "../a.png"},
        {"/w/texA/a.png", "/w/texB/v.kvf", "../texA/a.png"},
        {"/w/a/b/a.png", "/w/c/d/e/v.kvf", "../../../a/b/a.png"},
        {"c:\\w\\tex\\a.png", "c:\\w\\v.kvf", "tex/a.png"},
        {"http://h/w/a.png?q#f", "http://h/w/x/v.kvf", "../a.png"},
        // A remote resource against a local reference stays absolute.
        {"http://h/w/a.png", "/w/v.kvf", "http://h/w/a.png"},
        // Nothing shared at all.
        {"a/x.png", "b/v.kvf", "a/x.png"},
        // The first difference falls on a separator of the reference only.
        {"/ab/x.png", "/a/v.kvf", "../ab/x.png"},
    };
    for (const RelativeCase& c : cases) {
        SCOPED_TRACE(c.self);
        EXPECT_EQ(UrlInfo(c.self).GetRelativeUrl(UrlInfo(c.reference)), c.expected);
    }
}

// A link keeps its fragment once, whichever form it has: urn: and data: URLs keep their whole text.
TEST(UrlInfoTest, ALinkCarriesItsFragmentOnce) {
    const struct {
        const char* text;
        const char* base;
        const char* link;
    } cases[] = {
        {"next.wrl#Tour", "/worlds", "/worlds/next.wrl#Tour"},
        {"file:///worlds/next.wrl#Tour", "", "/worlds/next.wrl#Tour"},
        {"http://host/next.wrl?a=1#Tour", "", "http://host/next.wrl?a=1#Tour"},
        {"sub/next.wrl#Tour", "http://host/worlds", "http://host/worlds/sub/next.wrl#Tour"},
        {"urn:web3d:media:textures/world.wrl#Tour", "/worlds", "urn:web3d:media:textures/world.wrl#Tour"},
        {"URN:x:y#Tour", "", "URN:x:y#Tour"},
        {"data:model/vrml,%23VRML%20V2.0%20utf8#Tour", "", "data:model/vrml,%23VRML%20V2.0%20utf8#Tour"},
        {"#Tour", "/worlds", "#Tour"},
        {"next.wrl", "/worlds", "/worlds/next.wrl"},
        {"next.wrl#", "/worlds", "/worlds/next.wrl#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::UrlWithFragment(UrlInfo(c.text, c.base), c.text), c.link) << c.text;
}

TEST(UrlInfoTest, FreeFunctions) {
    EXPECT_EQ(core::UrlDecode("a%2Fb+c"), "a/b c");
    EXPECT_EQ(core::UrlDecode("a%2"), "a");
    EXPECT_EQ(core::UrlDecode("a%zzb"), "a");
    EXPECT_EQ(core::UrlDecode("%e9%C3%a9"), "\xe9\xc3\xa9");
    EXPECT_EQ(core::UrlEncode("a b/c", false), "a%20b/c");
    EXPECT_EQ(core::UrlEncode("a b/c", true), "a%20b%2fc");
    EXPECT_EQ(core::UrlEncode("\xe9!'()*-._~", true), "%e9!'()*-._~");
    EXPECT_EQ(core::UrlEncode("#$&+,/:;=?@", false), "#$&+,/:;=?@");
    EXPECT_EQ(core::UrlEncode("#$&+,/:;=?@", true), "%23%24%26%2b%2c%2f%3a%3b%3d%3f%40");
    EXPECT_EQ(core::GetUrlFragment("a.wrl#vp#2"), "vp#2");
    EXPECT_EQ(core::GetUrlFragment("a.wrl"), "");
    EXPECT_EQ(core::TrimBlanks(" \t a b \r\n"), "a b");
    EXPECT_EQ(core::TrimBlanks("\r\n\t "), "");
    // A data: URL is named by its media type and length; other URLs stand as they are.
    EXPECT_EQ(core::UrlForMessages("data:image/png;base64," + std::string(300000, 'A')),
              "data:image/png;base64 (300022 characters)");
    EXPECT_EQ(core::UrlForMessages("DATA:,abc"), "data:text/plain (9 characters)");
    EXPECT_EQ(core::UrlForMessages("data:" + std::string(100, 'x')), "data:" + std::string(64, 'x') + " (105 characters)");
    EXPECT_EQ(core::UrlForMessages("http://h/a.wrl"), "http://h/a.wrl");
    // Any other long address keeps its first 256 bytes, never half a character, and says its length.
    const std::string path = "http://h/" + std::string(247, 'a');
    EXPECT_EQ(core::UrlForMessages(path), path);
    EXPECT_EQ(core::UrlForMessages(path + "b" + std::string(1000000, 'c')),
              path + "... (" + std::to_string(path.size() + 1000001) + " characters)");
    EXPECT_EQ(core::UrlForMessages(path.substr(0, 255) + "\xC3\xA9" + std::string(10, 'x')),
              path.substr(0, 255) + "... (267 characters)");

    std::string address = "u:p@h:81";
    int port = 0;
    std::string user, password;
    EXPECT_EQ(core::SplitHostPort(address, port, user, password), 81);
    EXPECT_EQ(address, "h");
    EXPECT_EQ(user, "u");
    EXPECT_EQ(password, "p");
    address = "h";
    EXPECT_EQ(core::SplitHostPort(address, port, user, password), -1);
    EXPECT_EQ(address, "h");
    EXPECT_EQ(user, "");
    address = "h:x";
    EXPECT_EQ(core::SplitHostPort(address, port, user, password), 0);
}

TEST(UrlInfoTest, ExistsForLocalFiles) {
    testsupport::TempHome home;
    std::string path = home.Root() + "/present.wrl";
    std::ofstream(path) << "#VRML V2.0 utf8\n";
    EXPECT_TRUE(UrlInfo(path).Exists());
    EXPECT_TRUE(UrlInfo("file://" + path).Exists());
    EXPECT_FALSE(UrlInfo(home.Root() + "/missing.wrl").Exists());
}

} // namespace

// A path of many segments takes time in proportion to them, its folding of "." and ".." included.
TEST(UrlInfoTest, PathsOfManySegmentsParseInProportion) {
    const auto parse = [](int segments) {
        std::string text = "http://h/";
        for (int i = 0; i < segments; ++i)
            text += i % 4 == 3 ? "../" : i % 4 == 2 ? "./" : "a/";
        const UrlInfo url(text + "f.wrl", "");
        EXPECT_EQ(url.GetFileName(), "f.wrl");
    };
    EXPECT_LT(growthtest::GrowthRatio(parse, 20000, 160000), 20);
}
