#include "services/net/UrlInfo.h"

#include "core/util/Ascii.h"
#include "services/net/HttpAccess.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <strings.h>
#include <utility>

namespace core {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || AsciiLower(text[i]) != AsciiLower(prefix[i]))
            return false;
    }
    return true;
}

bool IsDriveForm(const std::string& text) {
    return text.size() >= 2 && text[1] == ':';
}

struct SplitResult {
    std::string scheme;
    std::string host;
    std::string root;
    std::string path;
    bool hasScheme = false;
};

SplitResult SplitUrl(const std::string& text) {
    SplitResult r;
    size_t marker = text.find("://");
    if (marker != std::string::npos) {
        r.hasScheme = true;
        r.scheme = text.substr(0, marker);
        size_t hostStart = marker + 3;
        size_t hostEnd = text.find_first_of("/\\", hostStart);
        if (hostEnd == std::string::npos) {
            r.host = text.substr(hostStart);
        } else {
            r.host = text.substr(hostStart, hostEnd - hostStart);
            r.path = text.substr(hostEnd);
        }
        return r;
    }
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        r.root = "\\\\";
        r.path = text.substr(2);
        return r;
    }
    if (IsDriveForm(text)) {
        r.root = std::string(1, AsciiUpper(text[0])) + ":\\";
        r.path = text.substr(2);
        return r;
    }
    // A POSIX path: any leading '/' (also "//") names the local root, never a network share.
    if (!text.empty() && text[0] == '/') {
        r.root = "/";
        r.path = text.substr(1);
        return r;
    }
    r.path = text;
    return r;
}

// Maps the text after "file:" onto a local name: file:///p and file://localhost/p give /p,
// file:///C:/p gives C:/p, file://server/p gives the share name \\server/p.
std::string LocalNameFromFileUrl(const std::string& rest) {
    std::string path = rest;
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/' && (path.size() == 2 || path[2] != '/')) {
        std::string authority = path.substr(2);
        size_t slash = authority.find('/');
        std::string host = authority.substr(0, slash);
        std::string lowered;
        for (char c : host)
            lowered += AsciiLower(c);
        if (lowered != "localhost")
            return "\\\\" + authority;
        path = slash == std::string::npos ? std::string("/") : authority.substr(slash);
    }
    size_t firstKept = path.find_first_not_of('/');
    if (firstKept == std::string::npos)
        return path.empty() ? std::string() : std::string("/");
    std::string stripped = path.substr(firstKept);
    if (IsDriveForm(stripped))
        return stripped;
    return firstKept > 0 ? "/" + stripped : stripped;
}

void FoldPath(const std::string& path, std::vector<std::string>& segments, std::string& fileName) {
    size_t at = 0;
    for (;;) {
        if (at < path.size() && IsSeparator(path[at]))
            ++at;
        const size_t sep = path.find_first_of("/\\", at);
        if (sep == std::string::npos)
            break;
        const std::string_view segment(path.data() + at, sep - at);
        at = sep;
        if (segment.empty() || segment == ".")
            continue;
        if (segment == ".." && !segments.empty() && segments.back() != "..") {
            segments.pop_back();
            continue;
        }
        segments.emplace_back(segment);
    }
    fileName = path.substr(at);
}

std::string Join(const std::vector<std::string>& segments) {
    std::string out;
    for (const std::string& s : segments) {
        if (!out.empty())
            out += '/';
        out += s;
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent escapes of a URL path decoded into the bytes of a local file name. Escapes of NUL and of
// the separators stay as written (they would end the name or add a folder); a '%' that starts no
// escape is kept, and '+' is a plus in a path.
std::string DecodeLocalPath(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const int high = path[i] == '%' && i + 2 < path.size() ? HexValue(path[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(path[i + 2]) : -1;
        const int byte = low >= 0 ? high * 16 + low : -1;
        if (byte <= 0 || byte == '/' || byte == '\\') {
            out += path[i];
            continue;
        }
        out += static_cast<char>(byte);
        i += 2;
    }
    return out;
}

} // namespace

UrlInfo::UrlInfo(const std::string& rawText, const std::string& baseUrl, const std::string& knownLocalFile) {
    std::string text = TrimBlanks(rawText);
    if (text.empty())
        return;
    if (StartsWithNoCase(text, "urn:")) {
        fileName_ = text;
        return;
    }
    if (StartsWithNoCase(text, "data:")) {
        scheme_ = "data";
        fileName_ = text.substr(5);
        return;
    }
    text = text.substr(0, text.find('#'));
    if (text.empty())
        return;
    if (StartsWithNoCase(text, "javascript:")) {
        script_ = true;
        return;
    }
    // A file: URL, a relative one, or any reference resolved against a base is a URL: its path is
    // percent-decoded when it names a local file. An absolute path with no base is a file name as it
    // stands (a world opened by its path).
    bool decodePath = baseUrl.find_first_not_of(" \t\r\n") != std::string::npos;
    if (StartsWithNoCase(text, "file:")) {
        decodePath = true;
        text = LocalNameFromFileUrl(text.substr(5));
        if (text.empty())
            return;
    }
    size_t question = text.find('?');
    if (question != std::string::npos) {
        query_ = text.substr(question + 1);
        text.erase(question);
    }

    SplitResult parts = SplitUrl(text);
    if (!parts.hasScheme && parts.root.empty())
        decodePath = true;
    std::string path = parts.path;
    if (parts.host.empty() && (parts.root.empty() || parts.root == "/")) {
        SplitResult base = SplitUrl(baseUrl);
        bool rootRelative = parts.root == "/";
        if (base.hasScheme) {
            parts.scheme = base.scheme;
            parts.host = base.host;
        } else if (!base.root.empty()) {
            parts.root = base.root;
        }
        path = rootRelative ? "/" + parts.path : base.path + "/" + parts.path;
    }

    std::vector<std::string> segments;
    FoldPath(path, segments, fileName_);
    scheme_ = parts.scheme;
    directory_ = Join(segments);
    if (!parts.host.empty()) {
        host_ = parts.host;
        localFile_ = knownLocalFile;
        state_ = localFile_.empty() ? 0 : (LocalFileAvailable | Finished);
        bytesTotal_ = -1;
        return;
    }
    host_ = parts.root;
    localFile_ = host_;
    if (!directory_.empty())
        localFile_.append(directory_).append(1, '/');
    localFile_ += fileName_;
    // The URL's own spelling is kept apart only when decoding changed it.
    if (decodePath && localFile_.find('%') != std::string::npos) {
        localUrl_ = std::move(localFile_);
        localFile_ = DecodeLocalPath(localUrl_);
        if (localFile_ == localUrl_)
            localUrl_.clear();
    }
    localName_ = true;
    state_ = LocalFileAvailable | Finished;
    bytesTotal_ = -1;
    bytesLoaded_ = -1;
}

std::string UrlInfo::GetUrl() const {
    if (localName_) {
        const std::string& url = localUrl_.empty() ? localFile_ : localUrl_;
        return query_.empty() ? url : url + "?" + query_;
    }
    if (scheme_ == "data")
        return "data:" + fileName_;
    std::string url;
    if (!scheme_.empty())
        url += scheme_ + "://";
    url += host_;
    if (!scheme_.empty())
        url += "/";
    if (!directory_.empty())
        url += directory_ + "/";
    url += fileName_;
    if (!query_.empty())
        url += "?" + query_;
    return url;
}

std::string UrlInfo::GetBaseUrl() const {
    std::string url;
    if (!scheme_.empty())
        url += scheme_ + "://";
    url += host_;
    if (!scheme_.empty())
        url += "/";
    return url + directory_;
}

std::string UrlInfo::GetRelativeUrl(const UrlInfo& reference) const {
    if (IsLocal() != reference.IsLocal())
        return GetUrl();
    std::string a = GetBaseUrl() + "/";
    std::string b = reference.GetBaseUrl() + "/";
    size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    // The separator must lie inside the shared part; one at the first difference would cut a
    // segment of this resource in two ("/ab" against "/a/").
    size_t sep = std::string::npos;
    for (size_t i = common; i > 0; --i) {
        if (IsSeparator(b[i - 1])) {
            sep = i - 1;
            break;
        }
    }
    if (sep == std::string::npos)
        return GetUrl();
    std::string rest = b.substr(sep + 1);
    if (!rest.empty())
        rest.pop_back();
    std::string result;
    if (!rest.empty()) {
        result = "../";
        for (char c : rest) {
            if (IsSeparator(c))
                result += "../";
        }
    }
    result += a.substr(sep + 1);
    return result + fileName_;
}

std::vector<std::string> UrlInfo::GetPathSegments() const {
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= directory_.size()) {
        size_t slash = directory_.find('/', start);
        if (slash == std::string::npos)
            slash = directory_.size();
        if (slash > start)
            segments.push_back(directory_.substr(start, slash - start));
        start = slash + 1;
    }
    return segments;
}

bool UrlInfo::Exists() const {
    if (IsLocal()) {
        std::ifstream stream(localFile_, std::ios::in | std::ios::binary);
        return stream.is_open();
    }
    return HttpProbe(GetUrl(), "Kelvra", 5000);
}

bool UrlInfo::SameResource(const UrlInfo& other) const {
    return scheme_ == other.scheme_ && host_ == other.host_ && directory_ == other.directory_ &&
           fileName_ == other.fileName_ && query_ == other.query_;
}

std::string UrlForMessages(const std::string& url) {
    const std::string text = TrimBlanks(url);
    if (text.size() < 5 || strncasecmp(text.c_str(), "data:", 5) != 0) {
        // A long address keeps its start, which says where it leads, and its length; the cut never splits
        // a UTF-8 character.
        constexpr size_t kLongestShown = 256;
        if (url.size() <= kLongestShown)
            return url;
        size_t cut = kLongestShown;
        while (cut > 0 && (static_cast<unsigned char>(url[cut]) & 0xC0) == 0x80)
            --cut;
        return url.substr(0, cut) + "... (" + std::to_string(url.size()) + " characters)";
    }
    // The media type and its parameters stand before the first comma; a long run without one is cut.
    constexpr size_t kLongestHeader = 64;
    const size_t comma = text.find(',');
    std::string header = text.substr(5, std::min(comma == std::string::npos ? text.size() : comma, kLongestHeader + 5) - 5);
    if (header.empty())
        header = "text/plain";
    return "data:" + header + " (" + std::to_string(text.size()) + " characters)";
}

std::string GetUrlFragment(const std::string& text) {
    size_t hash = text.find('#');
    return hash == std::string::npos ? std::string() : text.substr(hash + 1);
}

std::string UrlWithFragment(const UrlInfo& info, const std::string& text) {
    // A urn: or data: URL keeps its whole text, fragment and all; every other form drops the fragment.
    std::string url = info.GetUrl();
    const size_t hash = text.find('#');
    if (hash != std::string::npos && url.find('#') == std::string::npos)
        url += text.substr(hash);
    return url;
}

std::string TrimBlanks(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

int SplitHostPort(std::string& address, int& port, std::string& user, std::string& password) {
    user.clear();
    password.clear();
    port = -1;
    size_t at = address.find('@');
    if (at != std::string::npos) {
        user = address.substr(0, at);
        address.erase(0, at + 1);
        size_t colon = user.find(':');
        if (colon != std::string::npos) {
            password = user.substr(colon + 1);
            user.erase(colon);
        }
    }
    size_t colon = address.find(':');
    if (colon != std::string::npos) {
        long value = 0;
        for (size_t i = colon + 1; i < address.size() && address[i] >= '0' && address[i] <= '9'; ++i) {
            value = value * 10 + (address[i] - '0');
            if (value > 0x7fffffff)
                value = 0x7fffffff;
        }
        port = static_cast<int>(value);
        address.erase(colon);
    }
    return port;
}

std::string UrlDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
            continue;
        }
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 2 >= text.size())
            break;
        int high = HexValue(text[i + 1]);
        int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            break;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string UrlEncode(const std::string& text, bool component) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::string("!'()*-._~").find(static_cast<char>(c)) != std::string::npos ||
            (!component && std::string("#$&+,/:;=?@").find(static_cast<char>(c)) != std::string::npos);
        if (keep) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

} // namespace core
