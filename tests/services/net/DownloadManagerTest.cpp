#include "services/net/DownloadManager.h"

#include "core/fields/UrlEntry.h"
#include "services/Registry.h"
#include "services/net/DownloadTimeLimit.h"
#include "services/net/HttpAccess.h"
#include "services/net/IdPool.h"

#include "services/support/LoopbackHttpServer.h"
#include "services/support/TempHome.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using core::DownloadManager;
using core::UrlEntry;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(IdPoolTest, ReusesTheMostRecentlyReleasedId) {
    core::IdPool<int*> pool(nullptr);
    int values[5] = {};
    EXPECT_EQ(pool.Add(&values[0]), 0);
    EXPECT_EQ(pool.Add(&values[1]), 1);
    EXPECT_EQ(pool.Add(&values[2]), 2);
    EXPECT_TRUE(pool.Remove(0));
    EXPECT_TRUE(pool.Remove(2));
    EXPECT_FALSE(pool.Remove(2));
    EXPECT_FALSE(pool.Remove(7));
    EXPECT_EQ(pool.Add(&values[3]), 2);
    EXPECT_EQ(pool.Add(&values[4]), 0);
    EXPECT_EQ(pool.GetCount(), 3);
    EXPECT_EQ(pool[0], &values[4]);
}

class DownloadManagerTest : public ::testing::Test {
protected:
    DownloadManagerTest() {
        registry.SetSetting<bool>("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
    }

    // Polls an asynchronous request until it finishes, within a bounded time.
    std::string Poll(DownloadManager& manager, UrlEntry& entry, int32_t& slot, bool& ok) {
        bool finished = false;
        std::string path;
        for (int i = 0; i < 500 && !finished; ++i) {
            path = manager.RequestFile(entry, -1, slot, finished, ok, true);
            if (!finished)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(finished);
        return path;
    }

    testsupport::TempHome home;
    testsupport::LoopbackHttpServer server;
    core::Registry registry;
};

// A thread's time limit ends the wait for a download, one the caller runs and one a handler runs, with a
// line naming the address. Neither counts as the file's failure: without the limit both come whole.
TEST_F(DownloadManagerTest, ATimeLimitEndsTheWaitForADownloadButNotTheFile) {
    testsupport::LoopbackHttpServer::Response drip{200, std::string(400, 'x'), {}};
    drip.dripBytes = 40;
    drip.pauseMs = 200;
    server.Route("/w/here.wrl", drip);
    server.Route("/w/ahead.wrl", drip);
    DownloadManager manager(&registry);
    int32_t hold = -1;
    manager.FetchAhead(server.Url("/w/ahead.wrl"), "", hold);
    for (const char* path : {"/w/here.wrl", "/w/ahead.wrl"}) {
        SCOPED_TRACE(path);
        const auto started = std::chrono::steady_clock::now();
        bool ok = true;
        {
            const core::DownloadTimeLimit limit(0.5, "the script's");
            EXPECT_EQ(manager.GetFile(server.Url(path), "", ok), "");
        }
        EXPECT_FALSE(ok);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
        const std::string log = registry.TakeLogText();
        EXPECT_NE(log.find("CONTENT: " + server.Url(path) +
                           " unavailable: the script's time limit of 0.5 seconds ran out while it was downloading; "
                           "the download was stopped"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("unavailable"), log.rfind("unavailable")) << log;
    }
    for (const char* path : {"/w/here.wrl", "/w/ahead.wrl"}) {
        SCOPED_TRACE(path);
        bool ok = false;
        EXPECT_EQ(ReadAll(manager.GetFile(server.Url(path), "", ok)), std::string(400, 'x'));
        EXPECT_TRUE(ok);
    }
    manager.ReleaseHold(hold);
}

TEST(DownloadTimeLimitTest, ItsMessageCountsItsSeconds) {
    EXPECT_EQ(core::DownloadTimeLimit(1.0, "the call's").StoppedText("'u'"),
              "'u' unavailable: the call's time limit of 1 second ran out while it was downloading; the download "
              "was stopped");
    EXPECT_EQ(core::DownloadTimeLimit(2.0, "the call's").StoppedText("'u'"),
              "'u' unavailable: the call's time limit of 2 seconds ran out while it was downloading; the download "
              "was stopped");
}

TEST_F(DownloadManagerTest, SameResourceSharesOneRequest) {
    DownloadManager manager(&registry);
    int32_t a = manager.AddRequest("a/../t.png", "http://h/w", "");
    int32_t b = manager.AddRequest("t.png", "http://h/w", "");
    int32_t c = manager.AddRequest("t.png?v=2", "http://h/w", "");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(manager.GetReferenceCount(a), 2);
    EXPECT_FALSE(manager.ReleaseRequest(a));
    EXPECT_TRUE(manager.ReleaseRequest(b));
    EXPECT_FALSE(manager.ReleaseRequest(a));
    EXPECT_FALSE(manager.AddReference(a));
    EXPECT_FALSE(manager.AddReference(-1));

    int32_t total = 5, loaded = 5;
    bool available = true;
    EXPECT_TRUE(manager.GetRequestState(-1, total, loaded, available));
    EXPECT_EQ(total, 0);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(available);
    total = 9;
    EXPECT_FALSE(manager.GetRequestState(a, total, loaded, available));
    EXPECT_EQ(total, 9);
}

// Answers that begin with a success status and then break the protocol say what was wrong with them.
TEST_F(DownloadManagerTest, MalformedAnswersSayWhatWasWrong) {
    testsupport::LoopbackHttpServer::Response endless{200, "#VRML V2.0 utf8\n", {}, 0, false, false};
    for (int i = 0; i < 40000; ++i)
        endless.headers.push_back("X-Filler-" + std::to_string(i) + ": 0123456789");
    testsupport::LoopbackHttpServer::Response longLine{200, "#VRML V2.0 utf8\n", {"X-Long: " + std::string(200 << 10, 'a')}, 0,
                                          false, false};
    testsupport::LoopbackHttpServer::Response negative{200, "#VRML V2.0 utf8\n", {"Content-Length: -5"}, 0, false, true};
    server.Route("/endless.wrl", endless);
    server.Route("/long.wrl", longLine);
    server.Route("/negative.wrl", negative);
    DownloadManager manager(&registry);
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/endless.wrl", "the server's answer is malformed: Too large response headers"},
        {"/long.wrl", "a header line of the answer is longer than a download takes"},
        {"/negative.wrl", "the server's answer is malformed: Invalid Content-Length"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_EQ(manager.GetFile(server.Url(c.path), "", ok), "") << c.path;
        EXPECT_FALSE(ok) << c.path;
        const std::string log = registry.TakeLogText();
        EXPECT_NE(log.find(server.Url(c.path) + " unavailable. Status 200: " + c.reason), std::string::npos)
            << log.substr(0, 2000);
    }
}

TEST_F(DownloadManagerTest, BlockingFetchesAndTheirFailures) {
    server.Route("/w/world.wrl", {200, "#VRML V2.0 utf8\n", {}, 0, false, false});
    DownloadManager manager(&registry);
    bool ok = false;
    std::string path = manager.GetFile("world.wrl", server.Url("/w"), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadAll(path), "#VRML V2.0 utf8\n");

    EXPECT_EQ(manager.GetFile(server.Url("/w/none.wrl"), "", ok), "");
    EXPECT_FALSE(ok);
    std::string unreachable = "http://127.0.0.1:1/x.wrl";
    EXPECT_EQ(manager.GetFile(unreachable, "", ok), "");
    EXPECT_FALSE(ok);
    std::string log = registry.TakeLogText();
    EXPECT_NE(log.find("CONTENT: " + server.Url("/w/none.wrl") + " unavailable. Status 404"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("CONTENT: " + unreachable + " unavailable. Status 0"), std::string::npos) << log;

    // Local names are answered as they stand, whether or not the file exists.
    EXPECT_EQ(manager.GetFile("/no/such/file.wrl", "", ok), "/no/such/file.wrl");
    EXPECT_TRUE(ok);
    EXPECT_EQ(manager.GetFile("  ", "", ok), "");
    EXPECT_FALSE(ok);

    UrlEntry entry("tex.png");
    server.Route("/w/tex.png", {200, "PNG", {}, 0, false, false});
    int16_t base = manager.AddBaseUrl(server.Url("/w"));
    EXPECT_EQ(ReadAll(manager.GetRequestFile(entry, base, ok)), "PNG");
    EXPECT_TRUE(ok);
    EXPECT_EQ(entry.requestId, -1);
}

// A download the manager stops says which URL, and why: above the most any reader takes (the scene text
// limit when that is the larger), at the redirect limit; a long address is shown cut.
TEST_F(DownloadManagerTest, StoppedDownloadsNameTheirUrlAndTheLimit) {
    testsupport::LoopbackHttpServer::Response declared{200, "#VRML V2.0 utf8\n", {"Content-Length: 1000000000000"},
                                                      0, false, true};
    declared.repeat = 100000;
    server.Route("/huge.wrl", declared);
    for (int i = 0; i < 11; ++i)
        server.Route("/hop" + std::to_string(i), {302, "", {"Location: /hop" + std::to_string(i + 1)}, 0, false, false});
    const std::string longPath = "/" + std::string(300000, 'l') + ".wrl";
    server.Route(longPath, {404, "", {}, 0, false, false});
    DownloadManager manager(&registry);
    EXPECT_EQ(manager.MaxDownloadBytes(), DownloadManager::kDefaultSceneTextBytes);
    bool ok = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(manager.GetFile(server.Url("/huge.wrl"), "", ok), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(ok);
    registry.SetSetting("config/loading/maxFileMegabytes", 4096);
    EXPECT_EQ(manager.MaxDownloadBytes(), uint64_t{4096} << 20);
    registry.SetSetting("config/loading/maxFileMegabytes", 1);
    EXPECT_EQ(manager.MaxDownloadBytes(), DownloadManager::kLargestPictureFile);
    EXPECT_EQ(manager.GetFile(server.Url("/hop0"), "", ok), "");
    EXPECT_EQ(manager.GetFile(server.Url(longPath), "", ok), "");
    const std::string log = registry.TakeLogText();
    EXPECT_NE(log.find("CONTENT: " + server.Url("/huge.wrl") +
                       " unavailable: larger than 2048 MB, the most any reader takes; the download was stopped"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("CONTENT: " + server.Url("/hop0") + " unavailable: the limit of 10 redirects was reached"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" characters) unavailable. Status 404"), std::string::npos) << log.substr(0, 2000);
    EXPECT_LT(log.size(), 2000u);
}

// Nodes that name one URL after another share its download, a failed one included, until the next world
// starts loading (CleanCache); a blocking request for a URL a handler is fetching waits for that download.
TEST_F(DownloadManagerTest, EachUrlIsFetchedOnceUntilTheNextWorldLoads) {
    server.Route("/w/part.wrl", {200, "#VRML V2.0 utf8\n", {}, 0, false, false});
    DownloadManager manager(&registry);
    bool ok = false;
    const std::string first = manager.GetFile("part.wrl", server.Url("/w/"), ok);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.GetFile(server.Url("/w/part.wrl"), "", ok), first);
        EXPECT_TRUE(ok);
    }
    UrlEntry entry("part.wrl");
    EXPECT_EQ(manager.GetRequestFile(entry, manager.AddBaseUrl(server.Url("/w/")), ok), first);
    EXPECT_EQ(server.Requests("/w/part.wrl"), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.GetFile(server.Url("/w/none.wrl"), "", ok), "");
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(server.Requests("/w/none.wrl"), 1);
    const std::string log = registry.TakeLogText();
    EXPECT_EQ(log.find("unavailable"), log.rfind("unavailable")) << log;

    manager.CleanCache();
    EXPECT_EQ(manager.GetFile(server.Url("/w/part.wrl"), "", ok), first);
    EXPECT_EQ(manager.GetFile(server.Url("/w/none.wrl"), "", ok), "");
    EXPECT_EQ(server.Requests("/w/part.wrl"), 2);
    EXPECT_EQ(server.Requests("/w/none.wrl"), 2);

    server.Route("/w/slow.wrl", {200, "slow", {}, 300, false, false});
    UrlEntry background(server.Url("/w/slow.wrl"));
    int32_t slot = -1;
    bool finished = true;
    EXPECT_EQ(manager.RequestFile(background, -1, slot, finished, ok, true), "");
    for (int i = 0; i < 200 && server.Requests("/w/slow.wrl") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ReadAll(manager.GetFile(server.Url("/w/slow.wrl"), "", ok)), "slow");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadAll(Poll(manager, background, slot, ok)), "slow");
    EXPECT_EQ(server.Requests("/w/slow.wrl"), 1);
}

TEST_F(DownloadManagerTest, DataUrlsGetTheirOwnSafeFiles) {
    DownloadManager manager(&registry);
    bool ok = false;
    std::string png = manager.GetFile("data:image/png;base64,iVBORw0KGgo=", "", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadAll(png), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(fs::path(png).parent_path(), fs::path(home.TempFolder()).parent_path());
    EXPECT_EQ(fs::path(png).extension(), ".png");

    // Other spellings of the media types, and types the media-type table lacks, keep their extensions.
    const std::pair<const char*, const char*> extensions[] = {
        {"data:image/jpg;base64,AAAA", ".jpg"},       {"data:image/gif;base64,AAAA", ".gif"},
        {"data:video/x-msvideo;base64,AAAA", ".avi"}, {"data:audio/x-wav;base64,AAAA", ".wav"},
        {"data:IMAGE/JPEG;base64,AAAA", ".jpg"},      {"data:application/x-other;base64,AAAA", ".dat"},
    };
    for (const auto& [url, extension] : extensions)
        EXPECT_EQ(fs::path(manager.GetFile(url, "", ok)).extension(), extension) << url;

    std::string other = manager.GetFile("data:image/png;base64,AAAA", "", ok);
    EXPECT_NE(other, png);
    EXPECT_EQ(ReadAll(png), "\x89PNG\r\n\x1a\n");

    const char* hostile[] = {"data:../../../../escape;base64,QUJD", "data:text/plain,../../x/y",
                             "data:/etc/passwd;base64,QUJD", "data:model/vrml,%23VRML%20V2.0"};
    for (const char* url : hostile) {
        std::string path = manager.GetFile(url, "", ok);
        EXPECT_TRUE(ok) << url;
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(home.TempFolder()).parent_path()) << url;
    }
    EXPECT_EQ(ReadAll(manager.GetFile("data:model/vrml,%23VRML%20V2.0", "", ok)), "#VRML V2.0");

    // A file that cannot be written is a failure, and says so.
    fs::remove(png);
    fs::create_directories(png + "/occupied");
    EXPECT_EQ(manager.GetFile("data:image/png;base64,iVBORw0KGgo=", "", ok), "");
    EXPECT_FALSE(ok);
    EXPECT_NE(registry.TakeLogText().find("WARNING: Unable to write"), std::string::npos);
}

TEST_F(DownloadManagerTest, AsynchronousPollingWithProgress) {
    std::string body(100000, 'b');
    server.Route("/big.bin", {200, body, {}, 100, false, false});
    DownloadManager manager(&registry);
    int32_t held = manager.AddRequest(server.Url("/big.bin"), "", "");
    UrlEntry entry(server.Url("/big.bin"), held);
    int32_t slot = -1;
    bool finished = true, ok = true;
    EXPECT_EQ(manager.RequestFile(entry, -1, slot, finished, ok, true), "");
    EXPECT_FALSE(finished);
    EXPECT_FALSE(ok);
    EXPECT_EQ(slot, held);
    std::string path = Poll(manager, entry, slot, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(ReadAll(path), body);
    int32_t total = 0, loaded = 0;
    bool available = false;
    EXPECT_TRUE(manager.GetRequestState(held, total, loaded, available));
    EXPECT_TRUE(available);
    EXPECT_EQ(total, 100000);
    EXPECT_EQ(loaded, 100000);
    EXPECT_TRUE(manager.ReleaseRequest(held));
    for (int i = 0; i < 200 && manager.GetRunningHandlerCount() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(manager.GetRunningHandlerCount(), 0);

    // After every handler has ended, the next request starts one again; failures finish without a file.
    UrlEntry missing(server.Url("/missing.png"));
    slot = -1;
    EXPECT_EQ(Poll(manager, missing, slot, ok), "");
    EXPECT_FALSE(ok);
    EXPECT_NE(registry.TakeLogText().find("/missing.png unavailable. Status 404"), std::string::npos);
}

// Fetching ahead never waits: a URL is downloaded by a handler while the caller asks again, and while the
// caller holds it a blocking fetch of the same file answers from that download.
TEST_F(DownloadManagerTest, FetchingAheadStartsTheDownloadAndNeverWaits) {
    using State = core::ResourceFetcher::FetchState;
    server.Route("/w/inline.wrl", {200, "#VRML V2.0 utf8\n", {}, 300, false, false});
    DownloadManager manager(&registry);
    int32_t hold = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(manager.FetchAhead("inline.wrl", server.Url("/w/"), hold), State::Pending);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    ASSERT_GE(hold, 0);
    State state = State::Pending;
    for (int i = 0; i < 500 && state == State::Pending; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state = manager.FetchAhead("inline.wrl", server.Url("/w/"), hold);
    }
    EXPECT_EQ(state, State::Ready);
    bool ok = false;
    EXPECT_EQ(ReadAll(manager.GetFile(server.Url("/w/inline.wrl"), "", ok)), "#VRML V2.0 utf8\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(server.Requests("/w/inline.wrl"), 1) << "the blocking fetch took the held download";
    manager.ReleaseHold(hold);
    EXPECT_EQ(hold, -1);

    // A download that fails stays failed while it is held; local names and data: URLs need no download.
    int32_t missing = -1;
    state = manager.FetchAhead(server.Url("/w/none.wrl"), "", missing);
    for (int i = 0; i < 500 && state == State::Pending; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state = manager.FetchAhead(server.Url("/w/none.wrl"), "", missing);
    }
    EXPECT_EQ(state, State::Failed);
    manager.ReleaseHold(missing);
    int32_t none = -1;
    EXPECT_EQ(manager.FetchAhead("/no/such/file.wrl", "", none), State::Ready);
    EXPECT_EQ(manager.FetchAhead("data:text/plain,hi", "", none), State::Ready);
    EXPECT_EQ(manager.FetchAhead(" ", "", none), State::Failed);
    EXPECT_EQ(none, -1);
}

TEST_F(DownloadManagerTest, RequestReleasedWhileQueuedIsNeverFetched) {
    registry.SetSetting<int>("config/network/maxDownloadThreads", 0);
    server.Route("/first", {200, "1", {}, 300, false, false});
    server.Route("/second", {200, "2", {}, 0, false, false});
    DownloadManager manager(&registry);
    EXPECT_EQ(core::GetMaxConnectionsPerServer(), 2);
    UrlEntry first(server.Url("/first")), second(server.Url("/second"));
    int32_t firstSlot = -1, secondSlot = -1;
    bool finished = false, ok = false;
    manager.RequestFile(first, -1, firstSlot, finished, ok, true);
    manager.RequestFile(second, -1, secondSlot, finished, ok, true);
    EXPECT_EQ(manager.GetRunningHandlerCount(), 1);
    EXPECT_TRUE(manager.ReleaseEntry(second));
    EXPECT_EQ(ReadAll(Poll(manager, first, firstSlot, ok)), "1");
    EXPECT_EQ(server.Requests("/second"), 0);
}

TEST_F(DownloadManagerTest, HandlerDownloadsRunOneAtATime) {
    std::vector<UrlEntry> entries;
    for (int i = 0; i < 4; ++i) {
        std::string path = "/t" + std::to_string(i) + ".png";
        server.Route(path, {200, std::to_string(i), {}, 100, false, false});
        entries.emplace_back(server.Url(path));
    }
    server.Route("/now.wrl", {200, "now", {}, 0, false, false});
    DownloadManager manager(&registry);
    std::vector<int32_t> slots(entries.size(), -1);
    std::vector<bool> done(entries.size(), false);
    std::vector<std::string> paths(entries.size());
    bool ok = false;
    EXPECT_EQ(ReadAll(manager.GetFile(server.Url("/now.wrl"), "", ok)), "now");
    for (int round = 0; round < 500; ++round) {
        bool all = true;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (done[i])
                continue;
            bool finished = false;
            paths[i] = manager.RequestFile(entries[i], -1, slots[i], finished, ok, true);
            done[i] = finished;
            all = all && finished;
        }
        if (all)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(ReadAll(paths[i]), std::to_string(i));
    EXPECT_LE(manager.GetRunningHandlerCount(), 2);
    // Two handlers may run, but their transfers never overlap.
    EXPECT_EQ(server.MaxConcurrent(), 1);
}

TEST_F(DownloadManagerTest, StaleEntryIdIsDetectedAfterReuse) {
    server.Route("/x.txt", {200, "X", {}, 0, false, false});
    server.Route("/y.txt", {200, "Y", {}, 0, false, false});
    DownloadManager manager(&registry);
    UrlEntry first(server.Url("/x.txt"));
    int32_t oldId = manager.AddEntryRequest(first, "", "");
    UrlEntry copy(server.Url("/x.txt"), oldId); // another field holding the same id without its own reference
    EXPECT_TRUE(manager.ReleaseEntry(first));
    int32_t reused = manager.AddRequest(server.Url("/y.txt"), "", "");
    EXPECT_NE(reused, oldId);
    EXPECT_EQ(reused & 0xfffff, oldId & 0xfffff);
    bool ok = false;
    EXPECT_EQ(ReadAll(manager.GetRequestFile(copy, -1, ok)), "X");
    EXPECT_TRUE(ok);
    int32_t slot = oldId;
    UrlEntry stale(server.Url("/x.txt"), oldId);
    EXPECT_EQ(ReadAll(Poll(manager, stale, slot, ok)), "X");
    EXPECT_EQ(manager.GetReferenceCount(reused), 1);
}

TEST_F(DownloadManagerTest, BaseUrlTableStaysWithinItsIndexType) {
    DownloadManager manager(&registry);
    EXPECT_EQ(manager.AddBaseUrl("http://h/a"), 0);
    EXPECT_EQ(manager.AddBaseUrl("http://h/b"), 1);
    EXPECT_EQ(manager.AddBaseUrl("http://h/a"), 0);
    for (int i = 2; i < 32767; ++i)
        ASSERT_EQ(manager.AddBaseUrl("u" + std::to_string(i)), i);
    EXPECT_EQ(manager.AddBaseUrl("one too many"), -1);
    EXPECT_EQ(manager.AddBaseUrl("u32766"), 32766);
    EXPECT_EQ(manager.GetBaseUrl(-1), "");
    EXPECT_EQ(manager.GetBaseUrl(40000), "");
    EXPECT_EQ(manager.GetBaseUrl(1), "http://h/b");
}

TEST_F(DownloadManagerTest, DestructionStopsAndJoinsRunningHandlers) {
    server.Route("/stall", {200, "x", {}, 0, true, false});
    auto start = std::chrono::steady_clock::now();
    {
        DownloadManager manager(&registry);
        UrlEntry entry(server.Url("/stall"));
        int32_t slot = -1;
        bool finished = false, ok = false;
        manager.RequestFile(entry, -1, slot, finished, ok, true);
        for (int i = 0; i < 200 && server.Requests("/stall") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(manager.GetRunningHandlerCount(), 1);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(DownloadManagerTest, ClearCacheEmptiesTheCacheFolder) {
    std::string folder = home.TempFolder() + "KelvraTemp/h/a";
    fs::create_directories(folder);
    std::ofstream(folder + "/t.png") << "x";
    DownloadManager manager(&registry);
    manager.CleanCache();
    EXPECT_TRUE(fs::exists(folder + "/t.png"));
    manager.ClearCache();
    EXPECT_FALSE(fs::exists(home.TempFolder() + "KelvraTemp"));
}

} // namespace
