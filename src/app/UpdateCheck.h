#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace core {

struct UpdateInfo {
    std::string version;
    std::string location;
};

// The update server's answer: "yes", a blank, the new version, a blank and the download address, anything
// after that ignored; "yes <version>" alone gives the version as both. False for any other answer, and for
// one that is too long or carries control characters.
bool ParseUpdateAnswer(const std::string& body, UpdateInfo& info);
// The question asked of the server for this version.
std::string UpdateRequestUrl(const std::string& server, const std::string& version);
// Only https reaches an update server; plain http only on this machine's loopback address.
bool IsTrustedUpdateUrl(const std::string& url);

// Asks the update server once, on a thread of its own. The answer is kept for the main thread to take;
// the thread is joined before the checker goes, which the request's time-outs bound.
class UpdateChecker {
public:
    UpdateChecker(std::string requestUrl, int timeoutMs);
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // False (and nothing asked) when the address is not a trusted one.
    bool Launch();
    // True once, when an update was announced.
    bool TakeResult(UpdateInfo& info);
    bool IsFinished() const { return m_finished.load(); }
    // Waits for the thread; the answer stays to be taken.
    void Wait();

private:
    void Run();

    std::string m_requestUrl;
    int m_timeoutMs;
    std::thread m_thread;
    std::mutex m_mutex;
    bool m_announced = false;
    UpdateInfo m_info;
    std::atomic<bool> m_finished{false};
};

// Downloads the installer into the program's URL cache; never runs it. On success `path` names the
// file; otherwise `error` says why. A download that announced its size must arrive whole; one that did
// not is checked by what arrived.
struct UpdateDownload {
    std::string path;
    std::string error;
};
UpdateDownload DownloadUpdate(const std::string& location, const std::function<void(int percent)>& progress,
                              const std::atomic<bool>* cancel);

} // namespace core
