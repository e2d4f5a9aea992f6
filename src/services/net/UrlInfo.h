#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// One URL or local file name, parsed and resolved against a base, plus the download state of the
// resource while the download manager holds it.
class UrlInfo {
public:
    enum StateFlags : uint8_t { LocalFileAvailable = 1, Downloading = 2, Finished = 4 };

    UrlInfo(const std::string& text, const std::string& baseUrl = std::string(),
            const std::string& knownLocalFile = std::string());
    virtual ~UrlInfo() = default;

    std::string GetUrl() const;
    std::string GetBaseUrl() const;
    std::string GetRelativeUrl(const UrlInfo& reference) const;
    std::vector<std::string> GetPathSegments() const;
    std::vector<std::string> GetPathComponents() const { return GetPathSegments(); }
    bool Exists() const;

    // Local for the download manager: no scheme, or exactly "file".
    bool IsLocal() const { return scheme_.empty() || scheme_ == "file"; }

    const std::string& GetScheme() const { return scheme_; }
    const std::string& GetHost() const { return host_; }
    const std::string& GetDirectory() const { return directory_; }
    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetQuery() const { return query_; }
    const std::string& GetLocalFile() const { return localFile_; }
    void SetLocalFile(const std::string& path) { localFile_ = path; }
    uint8_t GetState() const { return state_; }
    void SetState(uint8_t state) { state_ = state; }
    int32_t GetBytesTotal() const { return bytesTotal_; }
    int32_t GetBytesLoaded() const { return bytesLoaded_; }
    void SetProgress(int32_t total, int32_t loaded) {
        bytesTotal_ = total;
        bytesLoaded_ = loaded;
    }
    bool IsScript() const { return script_; }

    // True when both name the same resource (scheme, host, directory, file name and query).
    bool SameResource(const UrlInfo& other) const;

private:
    std::string scheme_;
    std::string host_;
    std::string directory_;
    std::string fileName_;
    std::string query_;
    // A local name as the file system names it, and as the URL writes it (escapes kept) when that differs.
    std::string localUrl_;
    std::string localFile_;
    uint8_t state_ = 0;
    int32_t bytesTotal_ = 0;
    int32_t bytesLoaded_ = 0;
    bool script_ = false;
    bool localName_ = false;
};

std::string GetUrlFragment(const std::string& text);
// The full URL of `info`, read from `text`, followed by text's fragment: the link a fragment's viewpoint
// goes with.
std::string UrlWithFragment(const UrlInfo& info, const std::string& text);
// A URL as messages name it: a data: URL by its media type and length, never its payload; any other as
// it stands.
std::string UrlForMessages(const std::string& url);
std::string TrimBlanks(const std::string& text);
// Splits user:password@host:port; address keeps the host. Returns the port, -1 when there is none.
int SplitHostPort(std::string& address, int& port, std::string& user, std::string& password);
std::string UrlDecode(const std::string& text);
std::string UrlEncode(const std::string& text, bool component);

} // namespace core
