#include "services/util/FileUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// An XDG base folder: the variable when it holds an absolute path, else the default below home.
std::string XdgFolder(const char* variable, const char* defaultBelowHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    return home + "/" + defaultBelowHome;
}

// Makes every folder of an absolute path that is missing, the last one with `lastMode`.
bool MakePath(const std::string& path, mode_t lastMode) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return mkdir(path.c_str(), lastMode) == 0 || errno == EEXIST;
}

} // namespace

void OpenInputFileStream(std::ifstream& stream, const std::string& path, std::ios::openmode mode) {
    stream.open(path, mode | std::ios::in);
}

void OpenOutputFileStream(std::ofstream& stream, const std::string& path, std::ios::openmode mode) {
    stream.open(path, mode | std::ios::out);
}

FILE* OpenFileUtf8(const std::string& path, const std::string& mode) {
    return std::fopen(path.c_str(), mode.c_str());
}

bool StatFile(const std::string& path, double& modificationTime, int32_t& size) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    modificationTime =
        static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
    size = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(info.st_size)));
    return true;
}

bool CreateDirectoryUtf8(const std::string& path) {
    mkdir(path.c_str(), 0777);
    return true;
}

bool CreateDirectories(const std::string& base, const std::vector<std::string>& segments) {
    // The per-user folders ($XDG_CONFIG_HOME and the like) may not exist yet in a fresh home.
    if (!base.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(base, ignored);
    }
    std::string path = base;
    for (const std::string& segment : segments) {
        path += "/" + segment;
        CreateDirectoryUtf8(path);
    }
    return true;
}

bool RemoveDirectoryUtf8(const std::string& path) {
    return rmdir(path.c_str()) == 0;
}

std::string GetCurrentFolder() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof(buffer)))
        return {};
    return buffer;
}

std::string DirectoryOfPath(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return {};
    return path.substr(0, separator + 1);
}

std::string GetModuleDirectory() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return {};
    return DirectoryOfPath(std::string(buffer, static_cast<size_t>(length)));
}

std::string GetTempDirectory() {
    const std::string cache = XdgFolder("XDG_CACHE_HOME", ".cache");
    if (cache.empty())
        return {};
    const std::string folder = cache + "/Kelvra";
    if (!MakePath(folder, 0700))
        return {};
    // Another user's folder or a link planted in its place must not receive our files.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return {};
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder + "/";
}

std::string GetUserAppDataFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string GetUserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

int FindLastOf(const std::string& text, const std::string& characters) {
    if (text.empty() || characters.empty())
        return -1;
    const size_t position = text.find_last_of(characters);
    return position == std::string::npos ? -1 : static_cast<int>(position);
}

} // namespace core
