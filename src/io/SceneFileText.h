#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct gzFile_s;

namespace core {

class BrowserContext;

// The whole text of a scene file, plain or gzip-compressed alike, for the VRML and X3D readers: only a
// regular file (a device or a pipe named by a URL would be read without end), and no more decompressed
// text than the "config/loading/maxFileMegabytes" setting allows (a small compressed file must not fill
// the memory). A file that cannot be read whole is refused with a message.
class SceneFileText {
public:
    enum class Status { Read, Missing, NotRegular, TooLarge, Damaged, OutOfMemory };
    struct Options {
        size_t maxBytes = kDefaultMaxBytes;
        // With true, a zero byte ends what its 64 KiB chunk contributes (the XML text stops there anyway).
        bool cutChunksAtZero = false;
        // Called after each chunk with the fraction of the file read.
        std::function<void(float)> progress;
    };

    // `detail` takes zlib's words for a damaged file.
    static Status Read(const std::string& path, std::string& text, const Options& options,
                       std::string* detail = nullptr);
    // Read with the browser's size setting, and the message of a refusal logged there.
    static bool Read(BrowserContext* browser, const std::string& path, std::string& text, Options options);
    // The limit the "config/loading/maxFileMegabytes" setting gives (kDefaultMaxBytes without it).
    static size_t MaxBytes(const BrowserContext* browser);
    // The message for a refusal; empty for Read and Missing (the loader says the file was not found).
    static std::string Message(Status status, const std::string& path, size_t maxBytes, const std::string& detail);

    static constexpr size_t kDefaultMaxBytes = size_t(1) << 31;

private:
    // Inflates the rest of a compressed file without keeping it: its text's length, as Read would take it.
    static Status _CountText(gzFile_s* file, const Options& options, size_t& length);
};

} // namespace core
