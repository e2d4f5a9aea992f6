#include "services/net/Cache.h"

#include "services/media/MimeFileNames.h"
#include "services/net/NetFolders.h"
#include "services/net/UrlInfo.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace core {

namespace {

double ModifiedSeconds(const struct stat& info) {
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

} // namespace

std::string CacheFileName(const std::string& url, const std::string& mediaType) {
    std::string folder = NetFolders::CacheFolder();
    if (folder.empty() || !NetFolders::MakeFolder(folder))
        return std::string();
    UrlInfo info(url);
    std::string host = NetFolders::SafeName(info.GetHost());
    if (!host.empty()) {
        folder += "/" + host;
        NetFolders::MakeFolder(folder);
    }
    for (const std::string& segment : info.GetPathSegments()) {
        folder += "/" + NetFolders::SafeName(segment);
        NetFolders::MakeFolder(folder);
    }
    std::string fileName = NetFolders::SafeName(info.GetFileName());
    std::string query = NetFolders::EscapeName(info.GetQuery());
    if (!query.empty()) {
        folder += "/" + fileName + "_" + query;
        NetFolders::MakeFolder(folder);
        return folder + "/" +
               (mediaType.empty() ? fileName : NetFolders::SafeName(DefaultFileNameForMimeType(mediaType)));
    }
    if (!mediaType.empty() && !FileNameMatchesMimeType(info.GetFileName(), mediaType)) {
        folder += "/" + fileName;
        NetFolders::MakeFolder(folder);
        return folder + "/" + NetFolders::SafeName(DefaultFileNameForMimeType(mediaType));
    }
    return folder + "/" + fileName;
}

void Cache::Load() {
    std::string folder = NetFolders::CacheFolder();
    struct stat info {};
    if (!folder.empty() && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        _ScanFolder(folder);
    _Sort();
    loaded_ = true;
    Trim();
}

void Cache::Trim() {
    size_t stopLength = NetFolders::TempDirectory().size();
    while (total_ > limit_ && !files_.empty())
        _DeleteOldest(stopLength);
}

void Cache::Refresh() {
    _Sort();
    Trim();
}

void Cache::Clear() {
    if (!loaded_)
        Load();
    size_t stopLength = NetFolders::TempDirectory().size();
    while (!files_.empty())
        _DeleteOldest(stopLength);
}

void Cache::_Sort() {
    std::stable_sort(files_.begin(), files_.end(),
                     [](const Entry& a, const Entry& b) { return a.modified < b.modified; });
}

void Cache::_ScanFolder(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> folders;
    while (struct dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        std::string full = path + "/" + name;
        struct stat info {};
        if (lstat(full.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // Dot folders are someone else's: neither scanned nor removed.
            if (name[0] != '.')
                folders.push_back(full);
            continue;
        }
        files_.push_back({full, static_cast<int64_t>(info.st_size), ModifiedSeconds(info)});
        total_ += static_cast<int64_t>(info.st_size);
    }
    closedir(dir);
    for (const std::string& folder : folders) {
        _ScanFolder(folder);
        rmdir(folder.c_str());
    }
}

void Cache::_DeleteOldest(size_t stopLength) {
    const Entry entry = files_.front();
    files_.erase(files_.begin());
    total_ -= entry.size;
    unlink(entry.path.c_str());
    std::string path = entry.path;
    size_t sep = path.find_last_of('/');
    if (sep == std::string::npos)
        return;
    path.erase(sep);
    while (path.size() > stopLength && rmdir(path.c_str()) == 0) {
        sep = path.find_last_of('/');
        if (sep == std::string::npos)
            break;
        path.erase(sep);
    }
}

} // namespace core
