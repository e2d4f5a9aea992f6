#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace core {

// Files named by outside input, or by a setting, read only when they are regular files: a FIFO would
// block the open or the read without end, and a device such as /dev/zero would fill the memory. A read
// takes no more than the caller's bound.
class RegularFile {
public:
    enum class Status { Read, Missing, NotRegular, TooLarge, Failed };

    // Opens for reading without waiting on a FIFO: the open does not block, and what is not a regular
    // file is closed again. Null unless status is Read.
    static FILE* Open(const std::string& path, Status& status);
    // The file's text up to maxBytes: TooLarge when it holds more, text then holding its first maxBytes.
    static Status Read(const std::string& path, size_t maxBytes, std::string& text);
    // The message of a refusal ("'path' is not a regular file, not reading it"); empty for Read and
    // Missing.
    static std::string Refusal(Status status, const std::string& path, size_t maxBytes);

private:
    // A descriptor of the regular file at path, or -1 with the reason.
    static int _OpenDescriptor(const std::string& path, Status& status);
};

} // namespace core
