#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace core {

// The place of a URL inside the cache folder ("KelvraTemp"); creates its folders on the way. Every
// part taken from the URL is escaped, so the place never lies outside the cache folder.
std::string CacheFileName(const std::string& url, const std::string& mediaType);

// Keeps the cache folder within a fixed size by deleting its oldest files.
class Cache {
public:
    static constexpr int64_t kLimit = 50000000;

    struct Entry {
        std::string path;
        int64_t size = 0;
        double modified = 0.0;
    };

    Cache() = default;
    virtual ~Cache() = default;

    void Load();
    void Trim();
    void Refresh();
    void Clear();

    bool IsLoaded() const { return loaded_; }
    int64_t GetTotal() const { return total_; }
    const std::deque<Entry>& GetFiles() const { return files_; }

private:
    void _ScanFolder(const std::string& path);
    void _DeleteOldest(size_t stopLength);
    void _Sort();

    bool loaded_ = false;
    std::deque<Entry> files_;
    int64_t total_ = 0;
    int64_t limit_ = kLimit;
};

} // namespace core
