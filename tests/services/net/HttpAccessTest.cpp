#include "services/net/HttpAccess.h"
#include "services/net/Cache.h"
#include "services/net/UrlInfo.h"

#include "services/support/LoopbackHttpServer.h"
#include "services/TempFolder.h"
#include "services/support/TempHome.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using testsupport::ClosedLoopbackPort;
using testsupport::LoopbackHttpServer;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const unsigned char kGzipHello[] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03,
                                    0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57, 0x48, 0xaf, 0xca, 0x2c,
                                    0x50, 0x28, 0xcf, 0x2f, 0xca, 0x49, 0xe1, 0x02, 0x00, 0x3e,
                                    0x56, 0x00, 0xe8, 0x11, 0x00, 0x00, 0x00};

class HttpAccessTest : public ::testing::Test {
protected:
    testsupport::TempHome home;
    LoopbackHttpServer server;
};

TEST_F(HttpAccessTest, DownloadToStringReportsBodyAndStatus) {
    server.Route("/ok.txt", {200, "answer", {}, 0, false, false});
    server.Route("/moved", {301, "gone", {"Location: /ok.txt"}, 0, false, false});
    server.Route("/gz", {200,
                         std::string(reinterpret_cast<const char*>(kGzipHello), sizeof kGzipHello),
                         {"Content-Encoding: gzip"},
                         0,
                         false,
                         false});
    struct Case {
        std::string url;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {server.Url("/ok.txt"), "answer", 200},
        {server.Url("/missing"), "", 404},
        {server.Url("/moved"), "", 301},
        {server.Url("/gz"), "hello gzip world\n", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        int status = -7;
        bool flag = true;
        EXPECT_EQ(core::DownloadUrlToString(c.url, status, flag, "Kelvra Player", 5000), c.body);
        EXPECT_EQ(status, c.status);
        EXPECT_FALSE(flag);
    }
    EXPECT_EQ(server.LastUserAgent(), "Kelvra Player");
}

TEST_F(HttpAccessTest, RequestThatReachesNoServerReportsStatusZero) {
    int status = -7;
    bool flag = true;
    std::string url = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x.txt";
    EXPECT_EQ(core::DownloadUrlToString(url, status, flag, "KelvraPlayer", 1000), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(core::DownloadUrlToString("notascheme://x", status, flag, "KelvraPlayer", 1000), "");
    EXPECT_EQ(status, 0);
}

// A script's fetch ends when nothing arrives for a time-out, or when less arrives within one than a
// cache download takes in its minute; a short reply that is slow but steady still comes whole.
TEST_F(HttpAccessTest, StringDownloadEndsWhenItStallsAndKeepsSlowSteadyReplies) {
    auto paced = [](size_t size, size_t piece, int pauseMs) {
        LoopbackHttpServer::Response r{200, std::string(size, 'x'), {}};
        r.dripBytes = piece;
        r.pauseMs = pauseMs;
        return r;
    };
    server.Route("/silent", {200, "late", {}, 0, true, false});
    server.Route("/drip", paced(4000, 2, 500));
    server.Route("/gap", paced(300, 100, 1500));
    server.Route("/paced", paced(300, 100, 600));
    server.Route("/steady", paced(1000, 50, 100));
    server.Route("/checker", paced(700, 100, 1000));
    const struct {
        const char* path;
        int timeoutMs;
        size_t length;
        int status;
        int withinMs;
    } cases[] = {
        {"/silent", 1000, 0, 0, 3000},
        {"/drip", 1000, 0, 200, 3000},      // 4 bytes a second
        {"/gap", 1000, 0, 200, 3000},       // quick enough, but silent for 1.5 s
        {"/paced", 1000, 300, 200, 4000},   // 100 bytes every 0.6 s
        {"/steady", 1000, 1000, 200, 5000}, // 500 bytes a second
        {"/checker", 5000, 700, 200, 10000}, // the update checker's time-out, 100 bytes a second
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int status = -7;
        bool flag = false;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(core::DownloadUrlToString(server.Url(c.path), status, flag, "KelvraPlayer", c.timeoutMs).size(),
                  c.length);
        EXPECT_EQ(status, c.status);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(c.withinMs));
    }
}

TEST_F(HttpAccessTest, ProbeCountsStatus200OrCachedCopy) {
    server.Route("/a/b/t.png", {200, "png", {}, 0, false, false});
    EXPECT_TRUE(core::HttpProbe(server.Url("/a/b/t.png"), "test", 2000));
    EXPECT_EQ(server.LastUserAgent(), "test");
    std::string missing = server.Url("/a/gone.png?v=1");
    EXPECT_FALSE(core::HttpProbe(missing, "Kelvra", 2000));
    // The probe left the URL's folders behind; a file placed there makes the URL count as reachable.
    std::string place = core::CacheFileName(missing, "");
    ASSERT_TRUE(fs::is_directory(fs::path(place).parent_path()));
    std::ofstream(place) << "copy";
    EXPECT_TRUE(core::HttpProbe(missing, "Kelvra", 2000));
    std::string unreachable = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x.png";
    EXPECT_FALSE(core::HttpProbe(unreachable, "Kelvra", 1000));
}

TEST_F(HttpAccessTest, RemoteUrlExistsWhenTheServerAnswers) {
    server.Route("/w/here.wrl", {200, "x", {}, 0, false, false});
    EXPECT_TRUE(core::UrlInfo("here.wrl", server.Url("/w")).Exists());
    EXPECT_EQ(server.LastUserAgent(), "Kelvra");
    EXPECT_FALSE(core::UrlInfo(server.Url("/w/gone.wrl")).Exists());
}

struct ProgressLog {
    int calls = 0;
    int lastTotal = 0;
    int lastLoaded = 0;
    int id = -1;
};

void RecordProgress(int total, int loaded, int id, void* user) {
    ProgressLog* log = static_cast<ProgressLog*>(user);
    ++log->calls;
    log->lastTotal = total;
    log->lastLoaded = loaded;
    log->id = id;
}

TEST_F(HttpAccessTest, DownloadToCacheFileWritesFileAndReportsProgress) {
    std::string body(200000, 'x');
    server.Route("/w/big.bin", {200, body, {}, 0, false, false});
    ProgressLog log;
    int status = -1;
    std::string path =
        core::DownloadUrlToCacheFile(server.Url("/w/big.bin"), RecordProgress, 17, &log, &status);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(status, 200);
    EXPECT_EQ(ReadAll(path), body);
    EXPECT_EQ(fs::path(path).filename(), "big.bin");
    EXPECT_EQ(path.rfind(home.TempFolder() + "UrlCache/", 0), 0u) << path;
    EXPECT_GT(log.calls, 0);
    EXPECT_EQ(log.lastTotal, 200000);
    EXPECT_EQ(log.lastLoaded, 200000);
    EXPECT_EQ(log.id, 17);
}

TEST_F(HttpAccessTest, UnknownTotalReportsNoProgress) {
    server.Route("/stream", {200, std::string(50000, 's'), {}, 0, false, true});
    ProgressLog log;
    std::string path = core::DownloadUrlToCacheFile(server.Url("/stream"), RecordProgress, 3, &log);
    EXPECT_EQ(ReadAll(path), std::string(50000, 's'));
    EXPECT_EQ(log.calls, 0);
}

TEST_F(HttpAccessTest, DownloadToCacheFileFollowsRedirectsAndFailsCleanly) {
    server.Route("/old.wrl", {302, "", {"Location: /new.wrl"}, 0, false, false});
    server.Route("/new.wrl", {200, "#VRML V2.0 utf8\n", {}, 0, false, false});
    int status = 0;
    std::string path = core::DownloadUrlToCacheFile(server.Url("/old.wrl"), nullptr, 0, nullptr, &status);
    EXPECT_EQ(ReadAll(path), "#VRML V2.0 utf8\n");
    EXPECT_EQ(status, 200);

    EXPECT_EQ(core::DownloadUrlToCacheFile(server.Url("/none.png"), nullptr, 0, nullptr, &status), "");
    EXPECT_EQ(status, 404);
    std::string unreachable = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x.png";
    EXPECT_EQ(core::DownloadUrlToCacheFile(unreachable, nullptr, 0, nullptr, &status), "");
    EXPECT_EQ(status, 0);
    // No half-written files are left in the URL cache.
    for (const auto& item : fs::recursive_directory_iterator(home.TempFolder() + "UrlCache"))
        EXPECT_EQ(item.path().filename().string().rfind(".part", 0), std::string::npos) << item.path();
}

// No half-written file lies anywhere in the URL cache.
void ExpectNoPartFiles(const std::string& cache) {
    if (!fs::exists(cache))
        return;
    for (const auto& item : fs::recursive_directory_iterator(cache))
        EXPECT_EQ(item.path().filename().string().rfind(".part", 0), std::string::npos) << item.path();
}

// A download stops at its limit however the server sends: a declared length above it is refused before the
// body, an endless or over-long body is cut off, a drip that brings almost nothing ends, and a chain of
// redirects ends at the redirect limit; each says why, leaves no part file, and none takes long.
TEST_F(HttpAccessTest, DownloadsEndAtTheirLimitsAndSayWhy) {
    LoopbackHttpServer::Response declared{200, "#VRML V2.0 utf8\n", {"Content-Length: 1000000000000"}, 0, false, true};
    declared.repeat = 100000;
    server.Route("/declared.wrl", declared);
    LoopbackHttpServer::Response endless{200, std::string(65536, ' '), {}, 0, false, true};
    endless.repeat = 100000;
    server.Route("/endless.wrl", endless);
    LoopbackHttpServer::Response drip{200, "  ", {"Content-Length: 100000"}, 0, false, true};
    drip.repeat = 100;
    drip.pauseMs = 500;
    server.Route("/drip.wrl", drip);
    for (int i = 0; i < 12; ++i)
        server.Route("/hop" + std::to_string(i), {302, "", {"Location: /hop" + std::to_string(i + 1)}, 0, false, false});
    server.Route("/hop12", {200, "end", {}, 0, false, false});
    server.Route("/small.wrl", {200, std::string(1000, 'x'), {}, 0, false, false});

    const struct {
        const char* path;
        core::DownloadStop stop;
        int status;
    } cases[] = {
        {"/declared.wrl", core::DownloadStop::TooLarge, 200},
        {"/endless.wrl", core::DownloadStop::TooLarge, 200},
        {"/drip.wrl", core::DownloadStop::Stalled, 200},
        {"/hop0", core::DownloadStop::TooManyRedirects, 302},
        {"/small.wrl", core::DownloadStop::None, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        core::CacheDownloadLimits limits;
        limits.maxBytes = 1000000;
        limits.stallMs = 1000;
        int status = 0;
        const auto start = std::chrono::steady_clock::now();
        const std::string path = core::DownloadUrlToCacheFile(server.Url(c.path), nullptr, 0, nullptr, &status, nullptr, &limits);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(limits.stop, c.stop);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(path.empty(), c.stop != core::DownloadStop::None);
        ExpectNoPartFiles(home.TempFolder() + "UrlCache");
    }
    // At the limit itself the file is whole.
    core::CacheDownloadLimits exact;
    exact.maxBytes = 1000;
    EXPECT_EQ(ReadAll(core::DownloadUrlToCacheFile(server.Url("/small.wrl"), nullptr, 0, nullptr, nullptr, nullptr, &exact)),
              std::string(1000, 'x'));
}

// Part files that an earlier run left behind go at start-up; one that a running download holds stays.
TEST_F(HttpAccessTest, StalePartFilesAreRemovedButARunningDownloadsStays) {
    const std::string folder = home.TempFolder() + "UrlCache/0123456789abcdef";
    fs::create_directories(folder);
    std::ofstream(folder + "/.partAAAAAA") << "left over";
    std::ofstream(folder + "/kept.wrl") << "a finished download";
    LoopbackHttpServer::Response slow{200, std::string(4096, 'x'), {}, 0, false, true};
    slow.repeat = 40;
    slow.pauseMs = 50;
    server.Route("/slow.wrl", slow);
    std::thread running([this] { core::DownloadUrlToCacheFile(server.Url("/slow.wrl"), nullptr, 0, nullptr); });
    // Until the running download's part file exists.
    std::string held;
    for (int i = 0; i < 200 && held.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const auto& item : fs::recursive_directory_iterator(home.TempFolder() + "UrlCache"))
            if (item.path().filename().string().rfind(".part", 0) == 0 && item.path().parent_path() != folder)
                held = item.path().string();
    }
    ASSERT_FALSE(held.empty());
    core::RemoveStaleDownloadParts();
    EXPECT_FALSE(fs::exists(folder + "/.partAAAAAA"));
    EXPECT_TRUE(fs::exists(folder + "/kept.wrl"));
    EXPECT_TRUE(fs::exists(held));
    running.join();
    ExpectNoPartFiles(home.TempFolder() + "UrlCache");
}

TEST_F(HttpAccessTest, CancelFlagAbortsDownload) {
    server.Route("/stall", {200, "x", {}, 0, true, false});
    std::atomic<bool> cancel{false};
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(core::DownloadUrlToCacheFile(server.Url("/stall"), nullptr, 0, nullptr, nullptr, &cancel), "");
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpAccessTest, ConnectionsPerServerAreLimited) {
    server.Route("/d1", {200, "1", {}, 300, false, false});
    server.Route("/d2", {200, "2", {}, 300, false, false});
    server.Route("/d3", {200, "3", {}, 300, false, false});
    int saved = core::GetMaxConnectionsPerServer();
    EXPECT_FALSE(core::SetMaxConnectionsPerServer(0));
    ASSERT_TRUE(core::SetMaxConnectionsPerServer(1));
    std::vector<std::thread> threads;
    for (const char* path : {"/d1", "/d2", "/d3"})
        threads.emplace_back(
            [this, path] { core::DownloadUrlToCacheFile(server.Url(path), nullptr, 0, nullptr); });
    for (std::thread& t : threads)
        t.join();
    core::SetMaxConnectionsPerServer(saved);
    EXPECT_EQ(server.MaxConcurrent(), 1);
    EXPECT_EQ(server.Requests("/d3"), 1);
}

TEST_F(HttpAccessTest, NavigateHandsOnlyAllowedUrlsToTheOpenerAsOneArgument) {
    // A stand-in opener that records its arguments, found first on PATH.
    std::string bin = home.Root() + "/bin";
    fs::create_directories(bin);
    std::string record = home.Root() + "/args.txt";
    {
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record << "'; done\n";
    }
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    EXPECT_TRUE(core::NavigateToUrl("http://h/a b;$(touch x).html", "_blank"));
    EXPECT_FALSE(core::NavigateToUrl("javascript:alert(1)", "_blank"));
    EXPECT_FALSE(core::NavigateToUrl("vrmlscript:x", "_blank"));
    EXPECT_TRUE(core::NavigateToUrl("-x.html", "_blank"));
    EXPECT_TRUE(core::NavigateToUrl("mailto:a@b", ""));
    setenv("PATH", savedPath.c_str(), 1);

    // The opener runs detached; wait a bounded time for its record.
    std::string expected = "http://h/a b;$(touch x).html\n./-x.html\nmailto:a@b\n";
    for (int i = 0; i < 200 && ReadAll(record).size() < expected.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string seen = ReadAll(record);
    for (const char* line : {"http://h/a b;$(touch x).html\n", "./-x.html\n", "mailto:a@b\n"})
        EXPECT_NE(seen.find(line), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(home.Root() + "/x"));
}

TEST(NavigableUrlTest, Table) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://h/", true},
        {"HTTPS://h/", true},
        {"ftp://h/f", true},
        {"mailto:a@b", true},
        {"/home/u/doc.html", true},
        {"file:///home/u/a.pdf", true},
        {"docs/a.html", true},
        {"javascript:x()", false},
        {"data:text/html,x", false},
        {"smb://h/s", false},
        {"", false},
        {"urn:x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::IsNavigableUrl(c.url), c.allowed) << c.url;

    // Local files the desktop would run instead of showing: a launcher by its name, programs and scripts
    // by their run bit.
    core::test::TempFolder folder;
    const struct {
        const char* name;
        fs::perms permissions;
        bool allowed;
    } files[] = {
        {"notes.txt", fs::perms::owner_read | fs::perms::owner_write, true},
        {"page.html", fs::perms::owner_read, true},
        {"run.desktop", fs::perms::owner_read, false},
        {"Run.DESKTOP", fs::perms::owner_read, false},
        {"tool.sh", fs::perms::owner_read | fs::perms::owner_exec, false},
        {"picture.png", fs::perms::owner_read | fs::perms::group_exec, false},
        {"program", fs::perms::owner_read | fs::perms::others_exec, false},
    };
    for (const auto& f : files) {
        const std::string path = folder / f.name;
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, f.permissions);
        EXPECT_EQ(core::IsNavigableUrl(path), f.allowed) << f.name;
        EXPECT_EQ(core::IsNavigableUrl("file://" + path), f.allowed) << f.name;
    }
    EXPECT_TRUE(core::IsNavigableUrl(folder.Path()));
}

} // namespace
