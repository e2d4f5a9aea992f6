#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace core {

// Called with (bytes total, bytes loaded, request id, user data) while a download runs.
using DownloadProgressFunction = void (*)(int total, int loaded, int requestId, void* userData);

// Process-wide limit of simultaneous connections to one server (host and port).
bool SetMaxConnectionsPerServer(int count);
int GetMaxConnectionsPerServer();

// Opens a hyperlink in the desktop's handler. Only http, https, ftp and mailto URLs and local
// documents are handed on; false when the URL was refused or the handler could not be started.
bool NavigateToUrl(const std::string& url, const std::string& targetFrame);
bool IsNavigableUrl(const std::string& url);

// True when the server answers the URL with status 200, or when a copy lies at the URL's place in
// the cache folder.
bool HttpProbe(const std::string& url, const std::string& userAgent, int timeoutMs);

// The body of a 200 answer, or an empty text. Status is the server's status code, 0 when no answer
// Why a download ended without a file, besides the server's status. TimeLimit: the time limit of the
// thread that waited for it (DownloadTimeLimit) ran out.
enum class DownloadStop { None, TooLarge, Stalled, TooManyRedirects, TimeLimit };

// The body of a 200 answer, or an empty text. Status is the server's status code, 0 when no answer
// came back. The flag is always false. A time-out without a byte ends the download, and so does less
// within one time-out than kStallBytes per CacheDownloadLimits' minute. Stop (when given) tells
// whether the thread's time limit ended it.
std::string DownloadUrlToString(const std::string& url, int& status, bool& flag, const std::string& userAgent,
                                int timeoutMs, DownloadStop* stop = nullptr);

struct CacheDownloadLimits {
    // The largest file taken (0: no limit): a larger declared length is refused before the body comes,
    // a longer body is cut off.
    uint64_t maxBytes = 0;
    // A download that receives fewer than kStallBytes within this time ends.
    int stallMs = 60000;
    static constexpr uint64_t kStallBytes = 1024;
    // What ended the download, filled in by it.
    DownloadStop stop = DownloadStop::None;
    // Why a download failed, in words for the person who asked for the file ("the connection was
    // refused", "no answer in 60 s", "not found (status 404)"); empty after success or a cancel.
    std::string failure;
};

// The redirects a download follows.
inline constexpr int kMaxRedirects = 10;

// Downloads the URL into our own URL cache and returns the file's path, or an empty text. Status (when
// given) receives the server's status code, 0 when no answer came back; a set cancel flag aborts. The
// half-written file is removed whatever ended the download.
std::string DownloadUrlToCacheFile(const std::string& url, DownloadProgressFunction progress, int requestId,
                                   void* userData, int* status = nullptr,
                                   const std::atomic<bool>* cancel = nullptr, CacheDownloadLimits* limits = nullptr);

// Removes the half-written files that downloads of an earlier run left in the URL cache (one that
// crashed or was killed); the file of a download still running in another player is kept.
void RemoveStaleDownloadParts();

} // namespace core
