#include "services/net/DownloadManager.h"

#include "core/fields/UrlEntry.h"
#include "services/Registry.h"
#include "services/media/MimeFileNames.h"
#include "services/net/DownloadTimeLimit.h"
#include "services/net/HttpAccess.h"
#include "services/net/NetFolders.h"
#include "services/net/UrlInfo.h"
#include "services/util/Base64.h"
#include "services/util/FileUtils.h"
#include "services/util/MessageDigest.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace core {

namespace {

constexpr int kIndexBits = 20;
constexpr int32_t kIndexMask = (1 << kIndexBits) - 1;
constexpr uint16_t kGenerationMask = 0x7ff; // keeps every id a positive int32
constexpr size_t kMaxBaseUrls = 32767;

std::string LowerAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string PercentDecode(const std::string& text) {
    auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ResourceKey(const UrlInfo& info) {
    std::string key = info.GetScheme();
    for (const std::string* part :
         {&info.GetHost(), &info.GetDirectory(), &info.GetFileName(), &info.GetQuery()}) {
        key += '\0';
        key += *part;
    }
    return key;
}

// The file extension of a data: URL's media type. The media-type table names the standard types; the
// other spellings worlds use for them, and the types it lacks, are named here.
std::string DataUrlExtension(const std::string& mediaType) {
    static const struct {
        const char* mediaType;
        const char* extension;
    } kOtherTypes[] = {
        {"image/jpg", ".jpg"},       {"image/pjpeg", ".jpg"},     {"image/x-png", ".png"},
        {"image/bmp", ".bmp"},       {"image/x-ms-bmp", ".bmp"},  {"image/x-tga", ".tga"},
        {"image/tga", ".tga"},       {"image/vnd-ms.dds", ".dds"}, {"image/jp2", ".jp2"},
        {"video/x-msvideo", ".avi"}, {"video/msvideo", ".avi"},   {"video/mpeg", ".mpg"},
        {"video/mp4", ".mp4"},       {"video/quicktime", ".mov"}, {"video/webm", ".webm"},
        {"audio/x-wav", ".wav"},     {"audio/wave", ".wav"},      {"audio/vnd.wave", ".wav"},
        {"audio/mpeg", ".mp3"},      {"audio/ogg", ".ogg"},       {"audio/midi", ".mid"},
        {"text/javascript", ".js"},  {"application/javascript", ".js"}, {"application/ecmascript", ".js"},
    };
    for (const auto& row : kOtherTypes)
        if (mediaType == row.mediaType)
            return row.extension;
    const std::string typeName = DefaultFileNameForMimeType(mediaType);
    const size_t dot = typeName.rfind('.');
    return (typeName != mediaType && dot != std::string::npos) ? typeName.substr(dot) : ".dat";
}

std::string HexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

// --- Construction ----------------------------------------------------------------------------

DownloadManager::DownloadManager(Registry* registry) : registry_(registry) {
    cache_.Load();
    RemoveStaleDownloadParts();
    int threads = 2;
    if (registry_ != nullptr)
        registry_->GetSetting("config/network/maxDownloadThreads", threads);
    // A blocking fetch can wait for a connection while holding the manager mutex that a handler's
    // progress report needs, so one handler download and one blocking fetch must both fit.
    SetMaxConnectionsPerServer(std::max(threads + 2, 2));
}

DownloadManager::~DownloadManager() {
    closing_ = true;
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(managerMutex_);
        downloaded_.notify_all();
        queue_.clear();
        queued_.clear();
        for (HandlerSlot& slot : slots_) {
            if (slot.thread.joinable())
                threads.push_back(std::move(slot.thread));
        }
        for (std::thread& thread : finished_)
            threads.push_back(std::move(thread));
        finished_.clear();
    }
    // Running downloads see the closing flag and end; every handler then leaves the loop.
    for (std::thread& thread : threads)
        thread.join();

    baseUrls_.clear();
    baseUrlIndex_.clear();
    std::lock_guard<std::mutex> lock(managerMutex_);
    for (int32_t index = 0; index < requests_.GetCount(); ++index)
        delete requests_[index];
    requests_.Clear();
    counts_.Clear();
    byResource_.clear();
}

// --- Base URLs -------------------------------------------------------------------------------

int16_t DownloadManager::AddBaseUrl(const std::string& url) {
    auto found = baseUrlIndex_.find(url);
    if (found != baseUrlIndex_.end())
        return found->second;
    if (baseUrls_.size() >= kMaxBaseUrls) {
        if (registry_ != nullptr)
            registry_->LogWarning("Too many base URLs; " + url + " is not registered");
        return -1;
    }
    baseUrls_.push_back(url);
    int16_t index = static_cast<int16_t>(baseUrls_.size() - 1);
    baseUrlIndex_.emplace(url, index);
    return index;
}

std::string DownloadManager::GetBaseUrl(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= baseUrls_.size())
        return std::string();
    return baseUrls_[static_cast<size_t>(index)];
}

// --- Ids -------------------------------------------------------------------------------------

int32_t DownloadManager::_MakeId(int32_t index) const {
    return (static_cast<int32_t>(generations_[static_cast<size_t>(index)]) << kIndexBits) | index;
}

int32_t DownloadManager::_Index(int32_t id) const {
    if (id < 0)
        return -1;
    int32_t index = id & kIndexMask;
    if (!requests_.IsLive(index) || generations_[static_cast<size_t>(index)] != (id >> kIndexBits))
        return -1;
    return index;
}

bool DownloadManager::_IsQueued(int32_t id) const {
    return queued_.count(id) > 0;
}

// --- Requests --------------------------------------------------------------------------------

int32_t DownloadManager::_FindRequest(const UrlInfo& info) const {
    auto found = byResource_.find(ResourceKey(info));
    return found == byResource_.end() ? -1 : _MakeId(found->second);
}

int32_t DownloadManager::AddRequest(const std::string& url, const std::string& baseUrl,
                                    const std::string& knownLocalFile) {
    UrlInfo* info = new UrlInfo(url, baseUrl, knownLocalFile);
    std::lock_guard<std::mutex> lock(managerMutex_);
    int32_t found = _FindRequest(*info);
    if (found >= 0) {
        ++counts_[found & kIndexMask];
        delete info;
        return found;
    }
    if (requests_.GetCount() > kIndexMask) {
        delete info;
        return -1;
    }
    _TakeRemembered(*info);
    int32_t index = requests_.Add(info);
    counts_.Add(1);
    byResource_[ResourceKey(*info)] = index;
    if (generations_.size() <= static_cast<size_t>(index))
        generations_.resize(static_cast<size_t>(index) + 1, 0);
    return _MakeId(index);
}

int32_t DownloadManager::AddEntryRequest(UrlEntry& entry, const std::string& baseUrl,
                                         const std::string& knownLocalFile) {
    entry.requestId = AddRequest(entry.url, baseUrl, knownLocalFile);
    return entry.requestId;
}

bool DownloadManager::AddReference(int32_t id) {
    std::lock_guard<std::mutex> lock(managerMutex_);
    int32_t index = _Index(id);
    if (index < 0)
        return false;
    ++counts_[index];
    return true;
}

bool DownloadManager::_DropReference(int32_t id) {
    int32_t index = _Index(id);
    if (index < 0 || counts_[index] == 0)
        return false;
    if (--counts_[index] > 0)
        return false;
    queued_.erase(id);
    byResource_.erase(ResourceKey(*requests_[index]));
    delete requests_[index];
    requests_.Remove(index);
    counts_.Remove(index);
    generations_[static_cast<size_t>(index)] =
        (generations_[static_cast<size_t>(index)] + 1) & kGenerationMask;
    return true;
}

bool DownloadManager::ReleaseRequest(int32_t id) {
    std::lock_guard<std::mutex> lock(managerMutex_);
    return _DropReference(id);
}

bool DownloadManager::ReleaseEntry(UrlEntry& entry) {
    if (entry.requestId == -1)
        return false;
    std::lock_guard<std::mutex> lock(managerMutex_);
    bool freed = _DropReference(entry.requestId);
    if (freed || _Index(entry.requestId) < 0)
        entry.requestId = -1;
    return freed;
}

bool DownloadManager::GetRequestState(int32_t id, int32_t& bytesTotal, int32_t& bytesLoaded,
                                      bool& localFileAvailable) {
    if (id < 0) {
        bytesTotal = 0;
        bytesLoaded = 0;
        localFileAvailable = false;
        return true;
    }
    std::lock_guard<std::mutex> lock(managerMutex_);
    int32_t index = _Index(id);
    if (index < 0)
        return false;
    const UrlInfo* info = requests_[index];
    bytesTotal = info->GetBytesTotal();
    bytesLoaded = info->GetBytesLoaded();
    localFileAvailable = (info->GetState() & UrlInfo::LocalFileAvailable) != 0;
    return (info->GetState() & UrlInfo::Finished) != 0;
}

int32_t DownloadManager::GetReferenceCount(int32_t id) {
    std::lock_guard<std::mutex> lock(managerMutex_);
    int32_t index = _Index(id);
    return index < 0 ? 0 : static_cast<int32_t>(counts_[index]);
}

void DownloadManager::_Remember(const UrlInfo& info, const std::string& path) {
    fetched_[ResourceKey(info)] = path;
    downloaded_.notify_all();
}

void DownloadManager::_TakeRemembered(UrlInfo& info) {
    if (!info.GetLocalFile().empty())
        return;
    auto found = fetched_.find(ResourceKey(info));
    if (found == fetched_.end())
        return;
    if (found->second.empty()) {
        info.SetState(UrlInfo::Finished);
        return;
    }
    // The cache trims old files: a file gone since is fetched again.
    std::error_code error;
    if (!std::filesystem::is_regular_file(found->second, error)) {
        fetched_.erase(found);
        return;
    }
    info.SetLocalFile(found->second);
    info.SetState(UrlInfo::LocalFileAvailable | UrlInfo::Finished);
}

// --- Files -----------------------------------------------------------------------------------

std::string DownloadManager::GetLocalFile(int32_t id, bool asynchronous, bool& finished, bool& ok) {
    finished = true;
    if (id < 0) {
        ok = false;
        return std::string();
    }
    ok = true;
    std::unique_lock<std::mutex> lock(managerMutex_);
    int32_t index = _Index(id);
    if (index < 0) {
        // A freed (or reused) request: there is no file to give.
        ok = false;
        return std::string();
    }
    UrlInfo* info = requests_[index];
    if (!info->GetLocalFile().empty())
        return info->GetLocalFile();
    if (info->GetScheme() == "data") {
        std::string path = DecodeDataUrl(info->GetFileName());
        ok = !path.empty();
        return path;
    }
    if (asynchronous) {
        StartDownload(id);
        finished = (info->GetState() & UrlInfo::Finished) != 0;
        ok = (info->GetState() & UrlInfo::LocalFileAvailable) != 0;
        return info->GetLocalFile();
    }
    // A download that already ended without a file is not tried again; one a handler is running is
    // waited for; one still queued is fetched here and the handler passes it over.
    const DownloadTimeLimit* timeLimit = DownloadTimeLimit::Current();
    if ((info->GetState() & UrlInfo::Downloading) != 0) {
        // The caller's reference keeps the request alive through the wait.
        const auto done = [&] { return closing_ || (info->GetState() & UrlInfo::Finished) != 0; };
        if (timeLimit == nullptr) {
            downloaded_.wait(lock, done);
        } else if (!downloaded_.wait_until(lock, timeLimit->Deadline(), done)) {
            // The handler goes on: the file serves whoever asks for it once it is here.
            if (registry_ != nullptr)
                registry_->LogContent(timeLimit->StoppedText(UrlForMessages(info->GetUrl())));
            ok = false;
            return std::string();
        }
        ok = !info->GetLocalFile().empty();
        return info->GetLocalFile();
    }
    if ((info->GetState() & UrlInfo::Finished) != 0) {
        ok = false;
        return std::string();
    }
    const bool wasQueued = queued_.erase(id) != 0;
    DownloadStop stop = DownloadStop::None;
    std::string path = FetchNow(info->GetUrl(), stop);
    if (stop == DownloadStop::TimeLimit) {
        // The caller ran out of time, not the file: it is fetched again when asked for, and a handler
        // that was to fetch it still does.
        if (wasQueued)
            StartDownload(id);
        ok = false;
        return std::string();
    }
    info->SetLocalFile(path);
    info->SetState(path.empty() ? UrlInfo::Finished : (UrlInfo::LocalFileAvailable | UrlInfo::Finished));
    _Remember(*info, path);
    ok = !path.empty();
    return path;
}

std::string DownloadManager::GetFile(const std::string& url, const std::string& baseUrl, bool& ok) {
    UrlInfo info(url, baseUrl);
    if (TrimBlanks(url).empty()) {
        ok = false;
        return std::string();
    }
    if (info.IsLocal()) {
        ok = true;
        return info.GetLocalFile();
    }
    int32_t id = AddRequest(url, baseUrl, std::string());
    bool finished = false;
    std::string path = GetLocalFile(id, false, finished, ok);
    ReleaseRequest(id);
    return path;
}

std::string DownloadManager::GetRequestFile(UrlEntry& entry, int baseIndex, bool& ok) {
    std::string base = GetBaseUrl(baseIndex);
    if (entry.requestId >= 0 && !AddReference(entry.requestId))
        entry.requestId = -1; // freed and possibly reused: register anew
    if (entry.requestId < 0) {
        UrlInfo info(entry.url, base);
        if (TrimBlanks(entry.url).empty()) {
            ok = false;
            return std::string();
        }
        if (info.IsLocal()) {
            ok = true;
            return info.GetLocalFile();
        }
        AddEntryRequest(entry, base, std::string());
    }
    bool finished = false;
    std::string path = GetLocalFile(entry.requestId, false, finished, ok);
    ReleaseEntry(entry);
    return path;
}

std::string DownloadManager::RequestFile(UrlEntry& entry, int baseIndex, int32_t& requestSlot, bool& finished,
                                         bool& ok, bool asynchronous) {
    std::string base = GetBaseUrl(baseIndex);
    if (entry.requestId >= 0) {
        std::lock_guard<std::mutex> lock(managerMutex_);
        if (_Index(entry.requestId) < 0) {
            // The entry's request was freed elsewhere and its slot may serve another URL now.
            if (requestSlot == entry.requestId)
                requestSlot = -1;
            entry.requestId = -1;
        }
    }
    if (entry.requestId < 0 && requestSlot < 0) {
        UrlInfo info(entry.url, base);
        if (TrimBlanks(entry.url).empty()) {
            ok = false;
            return std::string();
        }
        if (info.IsLocal()) {
            finished = true;
            ok = true;
            return info.GetLocalFile();
        }
        requestSlot = AddEntryRequest(entry, base, std::string());
    } else if (entry.requestId >= 0 && requestSlot < 0) {
        requestSlot = entry.requestId;
        AddReference(entry.requestId);
    }
    std::string path = GetLocalFile(entry.requestId, asynchronous, finished, ok);
    if (finished) {
        ReleaseEntry(entry);
        requestSlot = -1;
    }
    return path;
}

ResourceFetcher::FetchState DownloadManager::FetchAhead(const std::string& url, const std::string& baseUrl,
                                                        int32_t& hold) {
    if (hold < 0) {
        if (TrimBlanks(url).empty())
            return FetchState::Failed;
        const UrlInfo info(url, baseUrl);
        if (info.IsLocal() || info.GetScheme() == "data")
            return FetchState::Ready;
        hold = AddRequest(url, baseUrl, std::string());
        if (hold < 0)
            return FetchState::Failed;
    }
    std::lock_guard<std::mutex> lock(managerMutex_);
    const int32_t index = _Index(hold);
    if (index < 0) {
        hold = -1;
        return FetchState::Failed;
    }
    const UrlInfo* info = requests_[index];
    if (!info->GetLocalFile().empty())
        return FetchState::Ready;
    if ((info->GetState() & UrlInfo::Finished) != 0)
        return FetchState::Failed;
    StartDownload(hold);
    // A handler that could not start finishes the request at once, without a file.
    return (info->GetState() & UrlInfo::Finished) != 0 ? FetchState::Failed : FetchState::Pending;
}

void DownloadManager::ReleaseHold(int32_t& hold) {
    if (hold >= 0)
        ReleaseRequest(hold);
    hold = -1;
}

void DownloadManager::SetProgress(int32_t id, int32_t bytesTotal, int32_t bytesLoaded) {
    std::lock_guard<std::mutex> lock(managerMutex_);
    int32_t index = _Index(id);
    if (index >= 0)
        requests_[index]->SetProgress(bytesTotal, bytesLoaded);
}

void DownloadManager::OnDownloadProgress(int bytesTotal, int bytesLoaded, int id, void* manager) {
    static_cast<DownloadManager*>(manager)->SetProgress(id, bytesTotal, bytesLoaded);
}

void DownloadManager::CleanCache() {
    // The folder is never trimmed under a running download; a download that hangs must not hold up the
    // world that starts loading, so the trim waits for a later world then.
    std::unique_lock<std::mutex> lock(fetchMutex_, std::try_to_lock);
    if (lock.owns_lock())
        cache_.Refresh();
    std::lock_guard<std::mutex> manager(managerMutex_);
    fetched_.clear();
}

void DownloadManager::ClearCache() {
    std::lock_guard<std::mutex> lock(fetchMutex_);
    cache_.Clear();
    std::lock_guard<std::mutex> manager(managerMutex_);
    fetched_.clear();
}

int DownloadManager::GetRunningHandlerCount() {
    std::lock_guard<std::mutex> lock(managerMutex_);
    return running_;
}

// --- Downloads -------------------------------------------------------------------------------

uint64_t DownloadManager::MaxDownloadBytes() const {
    uint64_t sceneText = kDefaultSceneTextBytes;
    int megabytes = 0;
    if (registry_ != nullptr && registry_->GetSetting("config/loading/maxFileMegabytes", megabytes) && megabytes > 0)
        sceneText = static_cast<uint64_t>(megabytes) << 20;
    return std::max(sceneText, kLargestPictureFile);
}

void DownloadManager::NoteFailure(const std::string& url, const std::string& failure) {
    std::lock_guard<std::mutex> lock(failuresMutex_);
    if (failure.empty())
        failures_.erase(UrlInfo(url).GetUrl());
    else
        failures_[UrlInfo(url).GetUrl()] = failure;
}

std::string DownloadManager::GetFailure(const std::string& url) const {
    std::lock_guard<std::mutex> lock(failuresMutex_);
    const auto found = failures_.find(UrlInfo(url).GetUrl());
    return found == failures_.end() ? std::string() : found->second;
}

void DownloadManager::LogUnavailable(const std::string& url, int status, const CacheDownloadLimits& limits) {
    const DownloadTimeLimit* timeLimit = DownloadTimeLimit::Current();
    if (limits.stop == DownloadStop::TimeLimit && timeLimit != nullptr) {
        // Not the file's failure: the next world, or the next caller, tries it again.
        if (registry_ != nullptr)
            registry_->LogContent(timeLimit->StoppedText(UrlForMessages(url)));
        return;
    }
    NoteFailure(url, limits.failure);
    if (registry_ == nullptr)
        return;
    const std::string shown = UrlForMessages(url);
    switch (limits.stop) {
    case DownloadStop::TooLarge:
        registry_->LogContent(shown + " unavailable: larger than " + std::to_string(limits.maxBytes >> 20) +
                              " MB, the most any reader takes; the download was stopped");
        return;
    case DownloadStop::Stalled:
        registry_->LogContent(shown + " unavailable: less than " + std::to_string(CacheDownloadLimits::kStallBytes) +
                              " bytes arrived in " + std::to_string(limits.stallMs / 1000) +
                              " seconds; the download was stopped");
        return;
    case DownloadStop::TooManyRedirects:
        registry_->LogContent(shown + " unavailable: the limit of " + std::to_string(kMaxRedirects) +
                              " redirects was reached");
        return;
    case DownloadStop::TimeLimit:
    case DownloadStop::None:
        break;
    }
    // A status of success does not tell what went wrong.
    const bool success = status >= 200 && status <= 299;
    registry_->LogContent(shown + " unavailable. Status " + std::to_string(status) +
                          (success && !limits.failure.empty() ? ": " + limits.failure : std::string()));
}

std::string DownloadManager::Download(const std::string& url, DownloadProgressFunction progress, int32_t id,
                                      int& status, CacheDownloadLimits& limits) {
    return DownloadUrlToCacheFile(url, progress, id, this, &status, &closing_, &limits);
}

std::string DownloadManager::FetchNow(const std::string& url, DownloadStop& stop) {
    int status = 0;
    CacheDownloadLimits limits;
    limits.maxBytes = MaxDownloadBytes();
    std::string path = Download(url, nullptr, 0, status, limits);
    stop = limits.stop;
    if (path.empty())
        LogUnavailable(url, status, limits);
    else
        NoteFailure(url, std::string());
    return path;
}

std::string DownloadManager::DecodeDataUrl(const std::string& payload) {
    std::string folder = GetTempDirectory();
    size_t comma = payload.find(',');
    if (folder.empty() || comma == std::string::npos)
        return std::string();
    std::string header = LowerAscii(payload.substr(0, comma));
    std::string mediaType = TrimBlanks(header.substr(0, header.find(';')));
    if (mediaType.empty())
        mediaType = "text/plain";
    bool base64 = header.find(";base64") != std::string::npos;
    std::string data = payload.substr(comma + 1);
    std::string bytes = base64 ? Base64Decode(data) : PercentDecode(data);

    // The name comes from a digest of the URL and the extension of its media type: never from the
    // payload's own text, and never shared by two different data URLs.
    const std::string extension = DataUrlExtension(mediaType);
    std::string digest = HexOf(MessageDigest(payload).Compute("SHA256"));
    if (digest.empty())
        return std::string();
    std::string path = folder + "data-" + digest.substr(0, 40) + extension;
    if (!NetFolders::WriteFileAtomically(path, bytes)) {
        if (registry_ != nullptr)
            registry_->LogWarning("Unable to write " + path);
        return std::string();
    }
    return path;
}

void DownloadManager::StartDownload(int32_t id) {
    if (closing_)
        return;
    int32_t index = _Index(id);
    if (index < 0)
        return;
    const UrlInfo* info = requests_[index];
    if ((info->GetState() & (UrlInfo::Downloading | UrlInfo::Finished)) != 0 || _IsQueued(id))
        return;
    queue_.push_back(id);
    queued_.insert(id);
    // Settings are read here, on the caller's thread; the handlers take the limit as it was last read.
    maxDownloadBytes_ = MaxDownloadBytes();

    int threads = 2;
    if (registry_ != nullptr)
        registry_->GetSetting("config/network/maxDownloadThreads", threads);
    size_t limit = static_cast<size_t>(std::max(threads, 1));
    if (slots_.size() < limit)
        slots_.resize(limit);
    _JoinFinished();
    if (static_cast<size_t>(running_) >= limit)
        return;
    for (size_t slot = 0; slot < limit; ++slot) {
        if (slots_[slot].handler != nullptr || slots_[slot].thread.joinable())
            continue;
        DownloadHandler* handler = new DownloadHandler(this, static_cast<int32_t>(slot));
        slots_[slot].handler = handler;
        ++running_;
        try {
            slots_[slot].thread = std::thread([handler] { handler->Run(); });
        } catch (const std::system_error&) {
            --running_;
            delete handler;
            slots_[slot].handler = nullptr;
            if (running_ == 0) {
                // Nobody will take the queue: its requests end without a file.
                for (int32_t queued : queue_) {
                    int32_t queuedIndex = _Index(queued);
                    if (queuedIndex >= 0)
                        requests_[queuedIndex]->SetState(UrlInfo::Finished);
                }
                queue_.clear();
                queued_.clear();
                if (registry_ != nullptr)
                    registry_->LogWarning("Unable to start a download thread");
            }
        }
        return;
    }
}

void DownloadManager::_JoinFinished() {
    // These threads have given up the manager mutex for good; joining waits only for their return.
    for (std::thread& thread : finished_)
        thread.join();
    finished_.clear();
}

void DownloadManager::_HandlerFinished(int32_t slot) {
    --running_;
    HandlerSlot& record = slots_[static_cast<size_t>(slot)];
    if (!closing_ && record.thread.joinable())
        finished_.push_back(std::move(record.thread));
    delete record.handler;
    record.handler = nullptr;
    if (closing_)
        return;
    while (!slots_.empty() && slots_.back().handler == nullptr && !slots_.back().thread.joinable())
        slots_.pop_back();
}

void DownloadManager::DownloadHandler::Run() {
    DownloadManager& manager = *manager_;
    const int32_t slot = slot_;
    std::unique_lock<std::mutex> lock(manager.managerMutex_);
    while (!manager.queue_.empty() && !manager.closing_) {
        int32_t id = manager.queue_.front();
        manager.queue_.pop_front();
        int32_t index = manager._Index(id);
        if (index < 0 || manager.queued_.erase(id) == 0)
            continue;
        ++manager.counts_[index];
        UrlInfo* info = manager.requests_[index];
        std::string url = info->GetUrl();
        info->SetState(UrlInfo::Downloading);
        lock.unlock();

        std::string path;
        int status = 0;
        CacheDownloadLimits limits;
        limits.maxBytes = manager.maxDownloadBytes_;
        {
            std::lock_guard<std::mutex> fetch(manager.fetchMutex_);
            path = manager.Download(url, &DownloadManager::OnDownloadProgress, id, status, limits);
        }

        lock.lock();
        info->SetLocalFile(path);
        if (path.empty())
            manager.LogUnavailable(url, status, limits);
        else
            manager.NoteFailure(url, std::string());
        info->SetState(path.empty() ? UrlInfo::Finished : (UrlInfo::LocalFileAvailable | UrlInfo::Finished));
        manager._Remember(*info, path);
        manager._DropReference(id);
    }
    // Deletes this handler: nothing of it may be touched afterwards.
    manager._HandlerFinished(slot);
}

} // namespace core
