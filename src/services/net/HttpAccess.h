#pragma once

#include <atomic>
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
// came back. The flag is always false.
std::string DownloadUrlToString(const std::string& url, int& status, bool& flag, const std::string& userAgent,
                                int timeoutMs);

// Downloads the URL into our own URL cache and returns the file's path, or an empty text. Status (when
// given) receives the server's status code, 0 when no answer came back; a set cancel flag aborts.
std::string DownloadUrlToCacheFile(const std::string& url, DownloadProgressFunction progress, int requestId,
                                   void* userData, int* status = nullptr,
                                   const std::atomic<bool>* cancel = nullptr);

} // namespace core
