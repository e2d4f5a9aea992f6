#include "io/SceneFileText.h"

#include "core/module/BrowserContext.h"
#include "services/util/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <zlib.h>

namespace core {

SceneFileText::Status SceneFileText::_CountText(gzFile_s* file, const Options& options, size_t& length) {
    constexpr size_t kChunk = 1 << 16;
    std::unique_ptr<char[]> chunk(new char[kChunk]);
    length = 0;
    for (;;) {
        const int read = gzread(file, chunk.get(), static_cast<unsigned>(kChunk));
        if (read < 0)
            return Status::Damaged;
        if (read == 0)
            return Status::Read;
        const size_t taken =
            options.cutChunksAtZero ? strnlen(chunk.get(), static_cast<size_t>(read)) : static_cast<size_t>(read);
        if (length + taken > options.maxBytes)
            return Status::TooLarge;
        length += taken;
    }
}

SceneFileText::Status SceneFileText::Read(const std::string& path, std::string& text, const Options& options,
                                          std::string* detail) {
    text.clear();
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return Status::Missing;
    if (!S_ISREG(info.st_mode))
        return Status::NotRegular;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return Status::Missing;
    gzbuffer(file, 1 << 16);
    // Reads go straight into the text. A plain file is read into all the room there is (zlib then reads
    // without its own buffer); a compressed one 64 KiB at a time, which is also the unit
    // cutChunksAtZero cuts.
    constexpr size_t kChunk = 1 << 16;
    constexpr size_t kLargestRead = 1 << 30;
    Status status = Status::Read;
    size_t used = 0;
    try {
        // A plain file's text is its size, with room for the read that finds its end. A compressed one is
        // inflated once without being kept, to learn its size: one that inflates past the limit is
        // refused having held only a chunk, and a sound one is read into a buffer of its size.
        size_t expected = info.st_size > 0 ? std::min(static_cast<size_t>(info.st_size), options.maxBytes) : 0;
        if (!gzdirect(file)) {
            status = _CountText(file, options, expected);
            if (status == Status::Read && gzrewind(file) != 0)
                status = Status::Damaged;
        }
        if (status == Status::Read)
            text.resize(expected + kChunk);
        // Room beyond the limit is never needed: a read there already fails the file.
        const size_t largest = options.maxBytes + kChunk;
        bool plain = false;
        while (status == Status::Read) {
            if (text.size() - used < kChunk)
                text.resize(std::min(text.size() + std::max(text.size() / 2, kChunk), largest));
            const size_t want = plain ? std::min(text.size() - used, kLargestRead) : kChunk;
            const int read = gzread(file, text.data() + used, static_cast<unsigned>(want));
            if (read < 0) {
                status = Status::Damaged;
                break;
            }
            if (read == 0)
                break;
            const size_t length = options.cutChunksAtZero ? strnlen(text.data() + used, static_cast<size_t>(read))
                                                          : static_cast<size_t>(read);
            if (used + length > options.maxBytes) {
                status = Status::TooLarge;
                break;
            }
            used += length;
            plain = !options.cutChunksAtZero && gzdirect(file);
            if (options.progress && info.st_size > 0)
                options.progress(std::min(
                    1.0f, static_cast<float>(static_cast<double>(gzoffset(file)) / static_cast<double>(info.st_size))));
        }
        text.resize(used);
    } catch (const std::bad_alloc&) {
        status = Status::OutOfMemory;
    }
    if (status == Status::Damaged && detail) {
        int code = Z_OK;
        // zlib names the file first ("PATH: incorrect data check"); the message names it already.
        const std::string words = gzerror(file, &code) ? gzerror(file, &code) : "";
        *detail = words.rfind(path + ": ", 0) == 0 ? words.substr(path.size() + 2) : words;
    }
    gzclose(file);
    if (status != Status::Read) {
        text.clear();
        text.shrink_to_fit();
    }
    return status;
}

size_t SceneFileText::MaxBytes(const BrowserContext* browser) {
    int megabytes = 0;
    if (browser && browser->GetSetting("config/loading/maxFileMegabytes", megabytes) && megabytes > 0)
        return static_cast<size_t>(megabytes) << 20;
    return kDefaultMaxBytes;
}

std::string SceneFileText::Message(Status status, const std::string& path, size_t maxBytes,
                                   const std::string& detail) {
    switch (status) {
    case Status::Read:
    case Status::Missing:
        return std::string();
    case Status::NotRegular:
        return RegularFile::Refusal(RegularFile::Status::NotRegular, path, maxBytes);
    case Status::TooLarge:
        return "'" + path + "' holds more than " + std::to_string(maxBytes >> 20) +
               " MB of text (config/loading/maxFileMegabytes), not reading it";
    case Status::Damaged:
        return "'" + path + "' is damaged (" + (detail.empty() ? std::string("gzip data error") : detail) +
               "), not reading it";
    case Status::OutOfMemory:
        return "Out of memory reading '" + path + "'";
    }
    return std::string();
}

bool SceneFileText::Read(BrowserContext* browser, const std::string& path, std::string& text, Options options) {
    options.maxBytes = MaxBytes(browser);
    std::string detail;
    const Status status = Read(path, text, options, &detail);
    const std::string message = Message(status, path, options.maxBytes, detail);
    if (browser && !message.empty())
        browser->LogWarning(message);
    return status == Status::Read;
}

} // namespace core
