#include "services/net/NetFolders.h"

#include "services/media/MimeFileNames.h"
#include "services/util/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

std::string NetFolders::TempDirectory() {
    return GetTempDirectory();
}

std::string NetFolders::CacheFolder() {
    const std::string temp = TempDirectory();
    return temp.empty() ? std::string() : temp + "KelvraTemp";
}

std::string NetFolders::UrlCacheFolder() {
    const std::string temp = TempDirectory();
    return temp.empty() ? std::string() : temp + "UrlCache";
}

bool NetFolders::HoldsFetchedFile(const std::string& path) {
    const std::string temp = TempDirectory();
    if (temp.empty() || path.empty())
        return false;
    std::error_code error;
    // Without its closing '/', the folder's elements begin the file's when it lies inside.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::path(temp).parent_path(), error);
    if (error)
        return false;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    return std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first == folder.end();
}

std::string NetFolders::EscapeName(const std::string& text) {
    return EscapeForFileName(text);
}

std::string NetFolders::SafeName(const std::string& text) {
    std::string name = EscapeName(text);
    if (name == ".")
        return "%2e";
    if (name == "..")
        return "%2e%2e";
    return name;
}

bool NetFolders::MakeFolder(const std::string& path) {
    if (path.empty())
        return false;
    if (mkdir(path.c_str(), 0700) == 0)
        return true;
    struct stat info {};
    return errno == EEXIST && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool NetFolders::IsRegularFile(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NetFolders::WriteFileAtomically(const std::string& path, const std::string& bytes, bool durable,
                                     unsigned permissions) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::string temp = folder + "/.partXXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    if (permissions != 0600 && fchmod(fd, static_cast<mode_t>(permissions)) != 0) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    bool ok = written == bytes.size();
    // On the disk before it replaces the old file, so that a crash right after leaves one of the two whole.
    if (ok && durable)
        ok = fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

} // namespace core
