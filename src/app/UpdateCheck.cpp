#include "app/UpdateCheck.h"

#include <sys/stat.h>

#include "services/net/HttpAccess.h"
#include "services/net/UrlInfo.h"

namespace core {

namespace {

constexpr size_t kMaxUpdateAnswer = 4096;
constexpr size_t kMaxUpdateVersion = 64;
const char* const kUpdateUserAgent = "Kelvra Player";

bool UpdateHasControlCharacters(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The host of a URL without its port and brackets.
std::string UpdateUrlHost(const UrlInfo& url) {
    std::string host = url.GetHost();
    if (const size_t at = host.rfind('@'); at != std::string::npos)
        host = host.substr(at + 1);
    if (!host.empty() && host[0] == '[') {
        const size_t close = host.find(']');
        return close == std::string::npos ? std::string() : host.substr(1, close - 1);
    }
    if (const size_t colon = host.find(':'); colon != std::string::npos)
        host.resize(colon);
    return host;
}

struct UpdateDownloadProgress {
    const std::function<void(int)>* report = nullptr;
    int total = 0;
};

void OnUpdateDownloadProgress(int total, int loaded, int, void* userData) {
    auto* progress = static_cast<UpdateDownloadProgress*>(userData);
    if (total <= 0)
        return;
    progress->total = total;
    if (*progress->report && loaded >= 0)
        (*progress->report)(static_cast<int>(static_cast<long long>(loaded) * 100 / total));
}

} // namespace

bool ParseUpdateAnswer(const std::string& body, UpdateInfo& info) {
    if (body.size() < 4 || body.size() > kMaxUpdateAnswer || body.compare(0, 3, "yes") != 0)
        return false;
    std::string rest = body.substr(4);
    // A trailing line break is the server's, not part of the address.
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.pop_back();
    const size_t space = rest.find(' ');
    std::string version = rest.substr(0, space);
    std::string location = rest;
    if (space != std::string::npos) {
        const size_t end = rest.find(' ', space + 1);
        location = rest.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1);
    }
    if (version.empty() || version.size() > kMaxUpdateVersion || UpdateHasControlCharacters(version) ||
        UpdateHasControlCharacters(location))
        return false;
    info.version = std::move(version);
    info.location = std::move(location);
    return true;
}

std::string UpdateRequestUrl(const std::string& server, const std::string& version) {
    std::string base = server;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/software/KelvraPlayer/5.0/checkforupdates.php?&version=" + version + "&system=linux64";
}

bool IsTrustedUpdateUrl(const std::string& url) {
    if (url.empty() || UpdateHasControlCharacters(url))
        return false;
    const UrlInfo info(url);
    const std::string host = UpdateUrlHost(info);
    if (host.empty())
        return false;
    if (info.GetScheme() == "https")
        return true;
    return info.GetScheme() == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

UpdateChecker::UpdateChecker(std::string requestUrl, int timeoutMs)
    : m_requestUrl(std::move(requestUrl)), m_timeoutMs(timeoutMs) {}

UpdateChecker::~UpdateChecker() {
    Wait();
}

bool UpdateChecker::Launch() {
    if (m_thread.joinable() || !IsTrustedUpdateUrl(m_requestUrl)) {
        m_finished = true;
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void UpdateChecker::Wait() {
    if (m_thread.joinable())
        m_thread.join();
}

void UpdateChecker::Run() {
    int status = 0;
    bool flag = false;
    const std::string body = DownloadUrlToString(m_requestUrl, status, flag, kUpdateUserAgent, m_timeoutMs);
    UpdateInfo info;
    if (status == 200 && ParseUpdateAnswer(body, info)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_info = std::move(info);
        m_announced = true;
    }
    m_finished = true;
}

bool UpdateChecker::TakeResult(UpdateInfo& info) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_announced)
        return false;
    m_announced = false;
    info = m_info;
    return true;
}

UpdateDownload DownloadUpdate(const std::string& location, const std::function<void(int percent)>& progress,
                              const std::atomic<bool>* cancel) {
    UpdateDownload result;
    if (!IsTrustedUpdateUrl(location)) {
        result.error = "The update is not offered over a secure connection. ";
        return result;
    }
    UpdateDownloadProgress state;
    state.report = &progress;
    int status = 0;
    const std::string path =
        DownloadUrlToCacheFile(location, OnUpdateDownloadProgress, 0, &state, &status, cancel);
    if (path.empty()) {
        result.error = "There were problems during download.";
        return result;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        result.error = "Could not open downloaded file. ";
        return result;
    }
    if ((state.total > 0 && info.st_size != state.total) || (state.total <= 0 && info.st_size == 0)) {
        result.error = "The downloaded file is not complete. ";
        return result;
    }
    result.path = path;
    return result;
}

} // namespace core
