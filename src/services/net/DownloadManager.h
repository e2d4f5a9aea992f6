#pragma once

#include "core/module/ResourceFetcher.h"
#include "services/net/Cache.h"
#include "services/net/HttpAccess.h"
#include "services/net/IdPool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace core {

class Registry;
class UrlInfo;
struct UrlEntry;

// Turns URLs into files on this machine: local names at once, data: URLs decoded into a file, other
// URLs downloaded on the caller's thread (blocking) or by handler threads while the caller polls.
// One request per distinct URL, shared through a reference count; what a download gave (a file or
// nothing) is remembered until the next world starts loading, so a URL is fetched once however many
// nodes name it one after the other.
//
// Request ids carry a generation beside the slot index, so an id kept after its request was freed
// never reaches the request that reused the slot.
class DownloadManager : public ResourceFetcher {
public:
    explicit DownloadManager(Registry* registry);
    // Stops the handlers (running downloads are cancelled) and waits for their threads.
    ~DownloadManager() override;
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    // Index of the equal entry of the base-URL table, or of the appended one; -1 once the table holds
    // the most entries a 16-bit index can name.
    int16_t AddBaseUrl(const std::string& url) override;
    // The table entry, or an empty text for an index outside the table.
    std::string GetBaseUrl(int index) const override;
    size_t GetBaseUrlCount() const { return baseUrls_.size(); }

    int32_t AddRequest(const std::string& url, const std::string& baseUrl, const std::string& knownLocalFile);
    int32_t AddEntryRequest(UrlEntry& entry, const std::string& baseUrl, const std::string& knownLocalFile);
    bool AddReference(int32_t id);
    bool ReleaseRequest(int32_t id);
    bool ReleaseEntry(UrlEntry& entry);
    bool GetRequestState(int32_t id, int32_t& bytesTotal, int32_t& bytesLoaded,
                         bool& localFileAvailable) override;

    std::string GetFile(const std::string& url, const std::string& baseUrl, bool& ok) override;
    std::string GetRequestFile(UrlEntry& entry, int baseIndex, bool& ok) override;
    std::string RequestFile(UrlEntry& entry, int baseIndex, int32_t& requestSlot, bool& finished, bool& ok,
                            bool asynchronous) override;

    FetchState FetchAhead(const std::string& url, const std::string& baseUrl, int32_t& hold) override;
    void ReleaseHold(int32_t& hold) override;

    void SetProgress(int32_t id, int32_t bytesTotal, int32_t bytesLoaded);
    static void OnDownloadProgress(int bytesTotal, int bytesLoaded, int id, void* manager);

    // Trims the cache folder (unless a download is running) and forgets what earlier downloads gave: the
    // world that starts loading fetches its URLs anew.
    void CleanCache();
    void ClearCache();

    int GetRunningHandlerCount();
    int32_t GetReferenceCount(int32_t id);
    // Why the last download of the URL failed, in words; empty when none failed.
    std::string GetFailure(const std::string& url) const;

    // The largest file a download may write: the most any reader takes, a scene's text (by
    // "config/loading/maxFileMegabytes") or a picture's file.
    uint64_t MaxDownloadBytes() const;
    static constexpr uint64_t kDefaultSceneTextBytes = uint64_t{1} << 31;
    static constexpr uint64_t kLargestPictureFile = (uint64_t{1} << 30) + (uint64_t{1} << 20);

private:
    class DownloadHandler {
    public:
        DownloadHandler(DownloadManager* manager, int32_t slot) : manager_(manager), slot_(slot) {}
        virtual ~DownloadHandler() = default;
        virtual void Run();
        virtual void Idle() {}

    private:
        DownloadManager* manager_;
        int32_t slot_;
    };

    struct HandlerSlot {
        std::thread thread;
        DownloadHandler* handler = nullptr;
    };

    // With the manager mutex held.
    int32_t _FindRequest(const UrlInfo& info) const;
    bool _DropReference(int32_t id);
    int32_t _Index(int32_t id) const;
    int32_t _MakeId(int32_t index) const;
    bool _IsQueued(int32_t id) const;
    // Records what the download of the request gave and wakes the callers waiting for it.
    void _Remember(const UrlInfo& info, const std::string& path);
    // Gives a new request the result of an earlier download of its resource.
    void _TakeRemembered(UrlInfo& info);
    void _HandlerFinished(int32_t slot);
    void _JoinFinished();

    std::string GetLocalFile(int32_t id, bool asynchronous, bool& finished, bool& ok);
    void StartDownload(int32_t id);
    // Downloads on the caller's thread; stop tells what ended a download that gave no file.
    std::string FetchNow(const std::string& url, DownloadStop& stop);
    std::string DecodeDataUrl(const std::string& payload);
    void LogUnavailable(const std::string& url, int status, const CacheDownloadLimits& limits);
    void NoteFailure(const std::string& url, const std::string& failure);
    std::string Download(const std::string& url, DownloadProgressFunction progress, int32_t id, int& status,
                         CacheDownloadLimits& limits);

    Registry* registry_;
    std::atomic<uint64_t> maxDownloadBytes_{kDefaultSceneTextBytes};
    std::vector<HandlerSlot> slots_;
    std::vector<std::thread> finished_;
    int32_t running_ = 0;
    std::deque<int32_t> queue_;
    // The ids of queue_ still waiting; a released request leaves this set and is skipped when reached.
    std::unordered_set<int32_t> queued_;
    // The live request of each resource, by its key (scheme, host, directory, file name, query).
    std::unordered_map<std::string, int32_t> byResource_;
    // What each finished download gave, by resource key: its file, or an empty text when it failed.
    std::unordered_map<std::string, std::string> fetched_;
    // Why downloads failed, by URL; a download that succeeds later drops its entry.
    mutable std::mutex failuresMutex_;
    std::unordered_map<std::string, std::string> failures_;
    // Signalled whenever a handler finishes a download.
    std::condition_variable downloaded_;
    IdPool<UrlInfo*> requests_{nullptr};
    IdPool<uint64_t> counts_{UINT64_MAX};
    std::vector<uint16_t> generations_;
    Cache cache_;
    std::mutex fetchMutex_;
    std::mutex managerMutex_;
    std::atomic<bool> closing_{false};
    std::vector<std::string> baseUrls_;
    std::unordered_map<std::string, int16_t> baseUrlIndex_;
};

} // namespace core
