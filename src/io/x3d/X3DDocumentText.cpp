#include "io/x3d/X3DDocumentText.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <zlib.h>

namespace core {

bool X3DDocumentText::ReadFile(const std::string& path, std::string& text) {
    text.clear();
    // Only regular files: a device or a pipe named by a URL would be read without end.
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return false;
    gzbuffer(file, 1 << 16);
    constexpr size_t kChunk = 1 << 16;
    std::unique_ptr<char[]> chunk(new char[kChunk]);
    char* buffer = chunk.get();
    for (;;) {
        const int read = gzread(file, buffer, static_cast<unsigned>(kChunk));
        if (read <= 0)
            break;
        // A zero byte ends what its chunk contributes.
        const size_t length = strnlen(buffer, static_cast<size_t>(read));
        if (text.size() + length > kMaxBytes) {
            gzclose(file);
            text.clear();
            return false;
        }
        text.append(buffer, length);
    }
    gzclose(file);
    return true;
}

size_t X3DDocumentText::NestingDepth(const std::string& text) {
    size_t depth = 0;
    size_t deepest = 0;
    const size_t size = text.size();
    for (size_t i = 0; i + 1 < size; ++i) {
        if (text[i] == '<') {
            const char next = text[i + 1];
            if (next == '/') {
                depth = depth ? depth - 1 : 0;
            } else if (next != '!' && next != '?') {
                deepest = std::max(deepest, ++depth);
            }
        } else if (text[i] == '/' && text[i + 1] == '>') {
            depth = depth ? depth - 1 : 0;
        }
    }
    return deepest;
}

} // namespace core
