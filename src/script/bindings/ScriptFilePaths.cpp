#include "script/bindings/ScriptFilePaths.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/node/NodeBase.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "services/net/UrlInfo.h"
#include "services/text/TextHelpers.h"
#include "services/util/FileUtils.h"

namespace core {

namespace {

bool ScriptPathStartsWithNoCase(const std::string& text, const char* prefix) {
    const std::string head(prefix);
    return text.size() >= head.size() && CompareNoCase(text.substr(0, head.size()), head) == 0;
}

// The scheme of an absolute URL, lower case; empty for a path (a one-letter "scheme" is a drive).
std::string ScriptPathScheme(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    if (i < 2 || i >= text.size() || text[i] != ':' || !std::isalpha(static_cast<unsigned char>(text[0])))
        return {};
    return ToLower(text.substr(0, i));
}

// Splits on '/' and '\', dropping empty and "." segments; false on a ".." segment or a NUL byte.
bool ScriptPathSegments(const std::string& text, std::vector<std::string>& segments) {
    if (text.find('\0') != std::string::npos)
        return false;
    std::string segment;
    auto flush = [&]() {
        if (segment == "..")
            return false;
        if (!segment.empty() && segment != ".")
            segments.push_back(segment);
        segment.clear();
        return true;
    };
    for (char c : text) {
        if (c == '/' || c == '\\') {
            if (!flush())
                return false;
        } else {
            segment += c;
        }
    }
    return flush();
}

// The real, absolute form of a folder, ending with '/'; empty when it does not exist.
std::string ScriptRealFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    if (folder.empty() || !realpath(folder.c_str(), resolved))
        return {};
    std::string result(resolved);
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

std::string ScriptLocalName(const std::string& text) {
    if (ScriptPathStartsWithNoCase(text, "file://"))
        return UrlDecode(text.substr(7));
    if (ScriptPathStartsWithNoCase(text, "file:"))
        return UrlDecode(text.substr(5));
    return text;
}

} // namespace

std::string ScriptTempFolder() {
    const std::string temp = GetTempDirectory();
    if (temp.empty())
        return {};
    const std::string folder = temp + "ScriptFiles";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    return ScriptRealFolder(folder);
}

std::string ScriptWorldUrl(NodeBase* scriptNode) {
    RootContext* context = scriptNode ? scriptNode->GetRootContext(false) : nullptr;
    if (!context)
        return {};
    auto* own = dynamic_cast<RootNode*>(context);
    if (own && !own->GetWorldUrl().empty())
        return own->GetWorldUrl();
    auto* top = dynamic_cast<RootNode*>(context->GetTopContext());
    return top ? top->GetWorldUrl() : std::string();
}

ScriptFilePath ResolveScriptPath(const std::string& baseUrl, const std::string& rawPath) {
    ScriptFilePath result;
    std::string path = rawPath;
    std::string folder;
    bool remoteBase = false;
    if (path.size() >= 7 && ScriptPathStartsWithNoCase(path, "%temp%")) {
        folder = ScriptTempFolder();
        path = path.substr(6);
    } else {
        const std::string scheme = ScriptPathScheme(path);
        if (scheme == "http" || scheme == "https") {
            std::vector<std::string> ignored;
            if (!ScriptPathSegments(path.substr(scheme.size() + 1), ignored))
                return result;
            result.kind = ScriptFilePath::Remote;
            result.url = path;
            return result;
        }
        if (!scheme.empty() && scheme != "file")
            return result;
        const std::string baseScheme = ScriptPathScheme(baseUrl);
        remoteBase = baseScheme == "http" || baseScheme == "https";
        if (!remoteBase && !baseScheme.empty() && baseScheme != "file")
            return result;
        if (remoteBase && scheme.empty()) {
            std::vector<std::string> ignored;
            if (!ScriptPathSegments(path, ignored))
                return result;
            result.kind = ScriptFilePath::Remote;
            result.url = UrlInfo(path, baseUrl).GetUrl();
            return result;
        }
        if (remoteBase)
            return result;
        std::string base = ScriptLocalName(baseUrl);
        if (!base.empty() && base.front() != '/')
            base = GetCurrentFolder() + "/" + base;
        folder = ScriptRealFolder(DirectoryOfPath(base));
        path = ScriptLocalName(path);
    }
    if (folder.empty())
        return result;
    std::vector<std::string> segments;
    if (!ScriptPathSegments(path, segments) || segments.empty())
        return result;
    if (!path.empty() && (path.front() == '/' || path.front() == '\\') && !ScriptPathStartsWithNoCase(rawPath, "%temp%")) {
        // An absolute name is accepted only when it lies below the folder.
        std::vector<std::string> folderSegments;
        ScriptPathSegments(folder, folderSegments);
        if (segments.size() <= folderSegments.size())
            return result;
        for (size_t i = 0; i < folderSegments.size(); ++i)
            if (segments[i] != folderSegments[i])
                return result;
        segments.erase(segments.begin(), segments.begin() + static_cast<std::ptrdiff_t>(folderSegments.size()));
    }
    // Hidden names hold what a user keeps out of sight (keys, settings, histories): never a world's.
    for (const std::string& segment : segments)
        if (segment[0] == '.')
            return result;
    result.kind = ScriptFilePath::Local;
    result.folder = folder;
    result.segments = std::move(segments);
    return result;
}

int OpenScriptParentFolder(const ScriptFilePath& path) {
    if (path.kind != ScriptFilePath::Local || path.segments.empty())
        return -1;
    int folder = open(path.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; folder >= 0 && i + 1 < path.segments.size(); ++i) {
        const int next = openat(folder, path.segments[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(folder);
        folder = next;
    }
    return folder;
}

int OpenScriptFile(const ScriptFilePath& path, int flags) {
    const int folder = OpenScriptParentFolder(path);
    if (folder < 0)
        return -1;
    // Non-blocking for the open itself: a pipe planted in the folder must not stall the frame.
    const int file = openat(folder, path.segments.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    close(folder);
    if (file < 0)
        return -1;
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        return -1;
    }
    fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
    return file;
}

} // namespace core
