#include "services/util/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

std::string SizeInWords(size_t bytes) {
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

int RegularFile::_OpenDescriptor(const std::string& path, Status& status) {
    const int descriptor = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        status = path.empty() || errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::Failed;
        return -1;
    }
    struct stat info {};
    const bool examined = ::fstat(descriptor, &info) == 0;
    if (!examined || !S_ISREG(info.st_mode)) {
        status = examined ? Status::NotRegular : Status::Failed;
        ::close(descriptor);
        return -1;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    status = Status::Read;
    return descriptor;
}

FILE* RegularFile::Open(const std::string& path, Status& status) {
    const int descriptor = _OpenDescriptor(path, status);
    if (descriptor < 0)
        return nullptr;
    FILE* file = ::fdopen(descriptor, "rb");
    if (!file) {
        ::close(descriptor);
        status = Status::Failed;
    }
    return file;
}

RegularFile::Status RegularFile::Read(const std::string& path, size_t maxBytes, std::string& text) {
    text.clear();
    Status status = Status::Read;
    const int descriptor = _OpenDescriptor(path, status);
    if (descriptor < 0)
        return status;
    struct stat info {};
    const size_t expected = ::fstat(descriptor, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    // One byte past the bound tells a file that holds more; a file that grows while it is read stops there.
    const size_t wanted = maxBytes + 1;
    constexpr size_t kChunk = size_t(1) << 16;
    text.resize(std::min(expected, maxBytes) + 1);
    size_t used = 0;
    while (used < wanted) {
        if (used == text.size())
            text.resize(std::min(wanted, text.size() + std::max(text.size(), kChunk)));
        const ssize_t count = ::read(descriptor, text.data() + used, text.size() - used);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            status = Status::Failed;
            break;
        }
        if (count == 0)
            break;
        used += static_cast<size_t>(count);
    }
    ::close(descriptor);
    if (status == Status::Failed) {
        text.clear();
        return status;
    }
    if (used > maxBytes) {
        used = maxBytes;
        status = Status::TooLarge;
    }
    text.resize(used);
    return status;
}

std::string RegularFile::Refusal(Status status, const std::string& path, size_t maxBytes) {
    switch (status) {
    case Status::Read:
    case Status::Missing:
        return std::string();
    case Status::NotRegular:
        return "'" + path + "' is not a regular file, not reading it";
    case Status::TooLarge:
        return "'" + path + "' is larger than " + SizeInWords(maxBytes) + ", not reading it";
    case Status::Failed:
        return "'" + path + "' cannot be read";
    }
    return std::string();
}

} // namespace core
