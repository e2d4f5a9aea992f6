#include "services/net/HttpAccess.h"

#include "services/net/Cache.h"
#include "services/net/DownloadTimeLimit.h"
#include "services/net/NetFolders.h"
#include "services/net/UrlInfo.h"
#include "services/text/TextHelpers.h"
#include "services/util/DynamicLibrary.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

constexpr int kDefaultConnectionsPerServer = 6;
// A download into the URL cache has no caller time-out; a server that stops sending for this long
// is given up so a handler cannot hang for ever.
constexpr int kCacheStallMs = 60000;
constexpr size_t kMaxStringBody = 64u * 1024u * 1024u;

std::atomic<int> g_maxConnections{kDefaultConnectionsPerServer};

// libcurl is opened with the first transfer, so that a world read from files never loads it and the
// network and security libraries it brings.
struct CurlLibrary {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* curl) = nullptr;
    void (*easyCleanup)(CURL* curl) = nullptr;
};

template <class F> bool CurlFunction(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(GetLibrarySymbol(library, name));
    return function != nullptr;
}

// The library's functions, opened and initialised once; null (said once on the standard error) when
// libcurl cannot be opened, and every transfer then fails.
const CurlLibrary* Curl() {
    static const CurlLibrary* const opened = []() -> const CurlLibrary* {
        static CurlLibrary curl;
        void* library = LoadDynamicLibrary("libcurl.so.4");
        if (!library || !CurlFunction(library, "curl_global_init", curl.globalInit) ||
            !CurlFunction(library, "curl_easy_init", curl.easyInit) ||
            !CurlFunction(library, "curl_easy_setopt", curl.easySetopt) ||
            !CurlFunction(library, "curl_easy_getinfo", curl.easyGetinfo) ||
            !CurlFunction(library, "curl_easy_perform", curl.easyPerform) ||
            !CurlFunction(library, "curl_easy_cleanup", curl.easyCleanup)) {
            std::fprintf(stderr, "Downloads are not available: libcurl.so.4 could not be loaded (%s)\n",
                         library ? "a function is missing" : GetDynamicLibraryError().c_str());
            return nullptr;
        }
        curl.globalInit(CURL_GLOBAL_DEFAULT);
        return &curl;
    }();
    return opened;
}

// Limits the simultaneous transfers to one server, across all threads of the process.
class ServerGate {
public:
    static ServerGate& Instance() {
        static ServerGate gate;
        return gate;
    }

    bool Enter(const std::string& server, const std::atomic<bool>* cancel, const DownloadTimeLimit* timeLimit) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (active_[server] >= g_maxConnections.load()) {
            if ((cancel != nullptr && cancel->load()) || (timeLimit != nullptr && timeLimit->IsOver()))
                return false;
            changed_.wait_for(lock, std::chrono::milliseconds(50));
        }
        ++active_[server];
        return true;
    }

    void Leave(const std::string& server) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--active_[server] <= 0)
            active_.erase(server);
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, int> active_;
};

class GateTicket {
public:
    GateTicket(const std::string& url, const std::atomic<bool>* cancel,
               const DownloadTimeLimit* timeLimit = DownloadTimeLimit::Current()) {
        UrlInfo info(url);
        server_ = info.GetScheme() + "://" + info.GetHost();
        entered_ = ServerGate::Instance().Enter(server_, cancel, timeLimit);
    }
    ~GateTicket() {
        if (entered_)
            ServerGate::Instance().Leave(server_);
    }
    bool Entered() const { return entered_; }

private:
    std::string server_;
    bool entered_ = false;
};

struct Transfer {
    using Clock = std::chrono::steady_clock;
    int stallMs = 0;
    // Fewer bytes than this within stallMs is no progress; so is stallMs without a byte.
    curl_off_t stallBytes = 1;
    Clock::time_point windowStart = Clock::now();
    curl_off_t windowLoaded = 0;
    Clock::time_point lastArrival = Clock::now();
    curl_off_t lastLoaded = 0;
    bool stalled = false;
    // The waiting caller's time limit, and whether it ran out.
    const DownloadTimeLimit* timeLimit = DownloadTimeLimit::Current();
    bool timeUp = false;
    DownloadProgressFunction progress = nullptr;
    int requestId = 0;
    void* userData = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    // What libcurl says of a failed transfer.
    char errorText[CURL_ERROR_SIZE] = {};
    // Sink for the body.
    std::string* body = nullptr;
    size_t bodyLimit = 0;
    int fd = -1;
    // Bytes written to fd, and the most it may take (0: no limit).
    uint64_t written = 0;
    uint64_t maxBytes = 0;
    bool tooLarge = false;
    bool headersOnly = false;
    bool sinkFailed = false;
};

int OnTransferInfo(void* data, curl_off_t total, curl_off_t loaded, curl_off_t, curl_off_t) {
    Transfer* t = static_cast<Transfer*>(data);
    if (t->cancel != nullptr && t->cancel->load())
        return 1;
    if (t->timeLimit != nullptr && t->timeLimit->IsOver()) {
        t->timeUp = true;
        return 1;
    }
    // Progress is counted per window: a server that drips a few bytes at a time holds a download as
    // long as one that sends nothing.
    auto now = Transfer::Clock::now();
    // A redirect starts the count of the next answer again.
    if (loaded < t->windowLoaded)
        t->windowLoaded = 0;
    if (loaded != t->lastLoaded) {
        t->lastLoaded = loaded;
        t->lastArrival = now;
    } else if (now - t->lastArrival > std::chrono::milliseconds(t->stallMs)) {
        t->stalled = true;
        return 1;
    }
    if (now - t->windowStart > std::chrono::milliseconds(t->stallMs)) {
        if (loaded - t->windowLoaded < t->stallBytes) {
            t->stalled = true;
            return 1;
        }
        t->windowStart = now;
        t->windowLoaded = loaded;
    }
    if (total != 0 && t->progress != nullptr)
        t->progress(static_cast<int>(total), static_cast<int>(loaded), t->requestId, t->userData);
    return 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    Transfer* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (t->headersOnly)
        return 0;
    if (t->body != nullptr) {
        if (t->body->size() + bytes > t->bodyLimit) {
            t->sinkFailed = true;
            return 0;
        }
        t->body->append(data, bytes);
        return bytes;
    }
    if (t->maxBytes != 0 && t->written + bytes > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->written += bytes;
    size_t written = 0;
    while (written < bytes) {
        ssize_t n = write(t->fd, data + written, bytes - written);
        if (n <= 0) {
            t->sinkFailed = true;
            return 0;
        }
        written += static_cast<size_t>(n);
    }
    return bytes;
}

// A configured easy handle, or null when libcurl could not make one.
CURL* OpenTransfer(const std::string& url, const std::string& userAgent, int timeoutMs, Transfer& transfer,
                   bool followRedirects) {
    const CurlLibrary* library = Curl();
    CURL* curl = library ? library->easyInit() : nullptr;
    if (curl == nullptr)
        return nullptr;
    const auto setopt = library->easySetopt;
    transfer.stallMs = timeoutMs;
    // Blanks and other bytes that a URL may not carry raw are sent percent-encoded.
    std::string wire;
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            wire += escaped;
        } else {
            wire += static_cast<char>(c);
        }
    }
    setopt(curl, CURLOPT_URL, wire.c_str());
    if (!userAgent.empty())
        setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    setopt(curl, CURLOPT_NOSIGNAL, 1L);
    setopt(curl, CURLOPT_ERRORBUFFER, transfer.errorText);
    setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setopt(curl, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    setopt(curl, CURLOPT_NOPROGRESS, 0L);
    setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
    setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    setopt(curl, CURLOPT_WRITEDATA, &transfer);
    return curl;
}

// Why a download failed, as the person who asked for the file is told.
std::string DownloadFailureText(DownloadStop stop, CURLcode result, int code, int stallMs, const char* curlText) {
    switch (stop) {
    case DownloadStop::Stalled:
        return "no answer in " + std::to_string(stallMs / 1000) + " s";
    case DownloadStop::TooLarge:
        return "the file is larger than any reader takes";
    case DownloadStop::TooManyRedirects:
        return "too many redirects";
    case DownloadStop::TimeLimit:
        return "the time its caller may wait ran out";
    case DownloadStop::None:
        break;
    }
    switch (result) {
    case CURLE_COULDNT_CONNECT:
        return "the connection was refused";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "the host was not found";
    case CURLE_OPERATION_TIMEDOUT:
        return "no answer in " + std::to_string(stallMs / 1000) + " s";
    // libcurl refuses a header line longer than it holds as if memory had run out.
    case CURLE_OUT_OF_MEMORY:
        if (code != 0)
            return "a header line of the answer is longer than a download takes";
        break;
    default:
        break;
    }
    if (code == 404)
        return "not found (status 404)";
    if (code != 0 && (code < 200 || code > 299))
        return "the server answered with status " + std::to_string(code);
    if (result == CURLE_WEIRD_SERVER_REPLY || (result == CURLE_RECV_ERROR && code != 0))
        return std::string("the server's answer is malformed") + (*curlText ? std::string(": ") + curlText : "");
    if (result != CURLE_OK)
        return "the transfer failed (error " + std::to_string(static_cast<int>(result)) +
               (*curlText ? std::string(": ") + curlText : "") + ")";
    return "the file could not be stored";
}

int ResponseCode(CURL* curl) {
    long code = 0;
    if (Curl()->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK)
        return 0;
    return static_cast<int>(code);
}

uint64_t HashText(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A file the desktop would run rather than show: a launcher by its name, a program or a script by its
// run bit (the opener starts those whatever their name).
bool IsRunnableFile(const std::string& path) {
    const std::string launcher = ".desktop";
    if (path.size() >= launcher.size() &&
        CompareNoCase(path.substr(path.size() - launcher.size()), launcher) == 0)
        return true;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

bool IsLocalDocument(const std::string& url) {
    UrlInfo info(url);
    return info.IsLocal() && !info.IsScript() && !info.GetLocalFile().empty() && !IsRunnableFile(info.GetLocalFile());
}

} // namespace

bool SetMaxConnectionsPerServer(int count) {
    if (count < 1)
        return false;
    g_maxConnections.store(count);
    return true;
}

int GetMaxConnectionsPerServer() {
    return g_maxConnections.load();
}

namespace {

// Whether the text starts with one of the schemes another program may be handed.
bool HasNetworkScheme(const std::string& text) {
    std::string lowered;
    for (char c : text.substr(0, 8))
        lowered += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"}) {
        if (lowered.rfind(scheme, 0) == 0)
            return true;
    }
    return false;
}

} // namespace

bool IsNavigableUrl(const std::string& url) {
    std::string text = TrimBlanks(url);
    if (HasNetworkScheme(text))
        return true;
    std::string lowered;
    for (char c : text.substr(0, 8))
        lowered += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    size_t colon = text.find(':');
    size_t slash = text.find('/');
    bool hasScheme = colon != std::string::npos && colon > 1 && (slash == std::string::npos || colon < slash);
    if (hasScheme && lowered.rfind("file:", 0) != 0)
        return false;
    return IsLocalDocument(text);
}

bool NavigateToUrl(const std::string& url, const std::string& /*targetFrame*/) {
    if (!IsNavigableUrl(url))
        return false;
    std::string target = TrimBlanks(url);
    // A mail address keeps its query (the subject) whole; only a document of this machine becomes its path.
    UrlInfo info(target);
    if (!HasNetworkScheme(target) && info.IsLocal())
        target = info.GetLocalFile();
    // A target that looks like an option would be read as one by the opener.
    if (!target.empty() && target[0] == '-')
        target = "./" + target;
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), target.data(), nullptr};
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The opener runs in a grandchild so nobody has to wait for it and no zombie remains.
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HttpProbe(const std::string& url, const std::string& userAgent, int timeoutMs) {
    Transfer transfer;
    transfer.headersOnly = true;
    CURL* curl = OpenTransfer(url, userAgent, timeoutMs, transfer, false);
    if (curl == nullptr)
        return false;
    bool cached = NetFolders::IsRegularFile(CacheFileName(url, std::string()));
    int code = 0;
    {
        GateTicket ticket(url, nullptr);
        Curl()->easyPerform(curl);
        code = ResponseCode(curl);
    }
    Curl()->easyCleanup(curl);
    return code == 200 || cached;
}

std::string DownloadUrlToString(const std::string& url, int& status, bool& flag, const std::string& userAgent,
                                int timeoutMs, DownloadStop* stop) {
    flag = false;
    status = 0;
    if (stop != nullptr)
        *stop = DownloadStop::None;
    std::string body;
    Transfer transfer;
    transfer.body = &body;
    transfer.bodyLimit = kMaxStringBody;
    CURL* curl = OpenTransfer(url, userAgent, timeoutMs, transfer, false);
    if (curl == nullptr)
        return std::string();
    // Its caller waits for it: a server that drips slower than a cache download may go ends it as one
    // that sends nothing. The cache's rate is scaled to the shorter time-out, so a short, slow but steady
    // reply still comes whole.
    transfer.stallBytes = static_cast<curl_off_t>(
        (CacheDownloadLimits::kStallBytes * static_cast<uint64_t>(timeoutMs > 0 ? timeoutMs : 0) +
         kCacheStallMs - 1) / kCacheStallMs);
    if (transfer.stallBytes < 1)
        transfer.stallBytes = 1;
    CURLcode result = CURLE_FAILED_INIT;
    {
        GateTicket ticket(url, nullptr);
        if (ticket.Entered()) {
            result = Curl()->easyPerform(curl);
            status = ResponseCode(curl);
        }
    }
    Curl()->easyCleanup(curl);
    if (stop != nullptr && (transfer.timeUp || (result == CURLE_FAILED_INIT && transfer.timeLimit != nullptr &&
                                                transfer.timeLimit->IsOver())))
        *stop = DownloadStop::TimeLimit;
    // A body cut short is a failure, not a shorter answer.
    if (result != CURLE_OK || status != 200)
        return std::string();
    return body;
}

std::string DownloadUrlToCacheFile(const std::string& url, DownloadProgressFunction progress, int requestId,
                                   void* userData, int* status, const std::atomic<bool>* cancel,
                                   CacheDownloadLimits* limits) {
    if (status != nullptr)
        *status = 0;
    CacheDownloadLimits defaults;
    CacheDownloadLimits& limit = limits ? *limits : defaults;
    limit.stop = DownloadStop::None;
    limit.failure.clear();
    UrlInfo info(url);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashText(info.GetUrl())));
    std::string folder = NetFolders::UrlCacheFolder();
    if (!NetFolders::MakeFolder(folder) || !NetFolders::MakeFolder(folder + "/" + hash))
        return std::string();
    folder += "/" + std::string(hash);
    std::string name =
        info.GetFileName().empty() ? std::string("index") : NetFolders::SafeName(info.GetFileName());
    std::string path = folder + "/" + name;

    std::string temp = folder + "/.partXXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return std::string();
    // Held while the download runs: a player starting meanwhile leaves the file alone.
    flock(fd, LOCK_EX);
    Transfer transfer;
    transfer.fd = fd;
    transfer.progress = progress;
    transfer.requestId = requestId;
    transfer.userData = userData;
    transfer.cancel = cancel;
    transfer.maxBytes = limit.maxBytes;
    CURL* curl = OpenTransfer(info.GetUrl(), "Kelvra", limit.stallMs > 0 ? limit.stallMs : kCacheStallMs, transfer, true);
    transfer.stallBytes = static_cast<curl_off_t>(CacheDownloadLimits::kStallBytes);
    CURLcode result = CURLE_FAILED_INIT;
    int code = 0;
    if (curl != nullptr) {
        // A declared length above the limit is refused before the body's first byte.
        if (limit.maxBytes != 0)
            Curl()->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit.maxBytes));
        GateTicket ticket(info.GetUrl(), cancel);
        if (ticket.Entered()) {
            result = Curl()->easyPerform(curl);
            code = ResponseCode(curl);
        }
        Curl()->easyCleanup(curl);
    }
    if (status != nullptr)
        *status = code;
    if (transfer.timeUp || (curl != nullptr && result == CURLE_FAILED_INIT && transfer.timeLimit != nullptr &&
                            transfer.timeLimit->IsOver()))
        limit.stop = DownloadStop::TimeLimit;
    else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        limit.stop = DownloadStop::TooLarge;
    else if (transfer.stalled)
        limit.stop = DownloadStop::Stalled;
    else if (result == CURLE_TOO_MANY_REDIRECTS)
        limit.stop = DownloadStop::TooManyRedirects;
    bool ok = close(fd) == 0 && result == CURLE_OK && !transfer.sinkFailed && !transfer.tooLarge;
    std::string scheme;
    for (char c : info.GetScheme())
        scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    bool http = scheme == "http" || scheme == "https";
    if (http && (code < 200 || code > 299))
        ok = false;
    if (ok && rename(temp.c_str(), path.c_str()) == 0)
        return path;
    unlink(temp.c_str());
    if (!(cancel != nullptr && cancel->load()))
        limit.failure =
            DownloadFailureText(limit.stop, result, code, limit.stallMs > 0 ? limit.stallMs : kCacheStallMs,
                                transfer.errorText);
    return std::string();
}

void RemoveStaleDownloadParts() {
    const std::string folder = NetFolders::UrlCacheFolder();
    DIR* top = opendir(folder.c_str());
    if (top == nullptr)
        return;
    // The cache holds one folder per URL, and a download's part file lies in its URL's folder. A download
    // running in another player holds a lock on its file for as long as it runs.
    while (dirent* entry = readdir(top)) {
        if (entry->d_name[0] == '.')
            continue;
        const int urlFolder = openat(dirfd(top), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (urlFolder < 0)
            continue;
        DIR* inner = fdopendir(urlFolder);
        if (inner == nullptr) {
            close(urlFolder);
            continue;
        }
        while (dirent* file = readdir(inner)) {
            if (std::strncmp(file->d_name, ".part", 5) != 0)
                continue;
            const int part = openat(urlFolder, file->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (part < 0)
                continue;
            struct stat info {};
            if (fstat(part, &info) == 0 && S_ISREG(info.st_mode) && flock(part, LOCK_EX | LOCK_NB) == 0)
                unlinkat(urlFolder, file->d_name, 0);
            close(part);
        }
        closedir(inner);
    }
    closedir(top);
}

} // namespace core
