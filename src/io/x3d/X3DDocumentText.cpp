#include "io/x3d/X3DDocumentText.h"

#include <cstring>

#include <zlib.h>

namespace core {

bool X3DDocumentText::ReadFile(const std::string& path, std::string& text) {
    text.clear();
    if (path.empty())
        return false;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return false;
    gzbuffer(file, 1 << 16);
    constexpr size_t kChunk = 1 << 16;
    char buffer[kChunk];
    for (;;) {
        const int read = gzread(file, buffer, static_cast<unsigned>(kChunk));
        if (read <= 0)
            break;
        // A zero byte ends what its chunk contributes.
        const size_t length = strnlen(buffer, static_cast<size_t>(read));
        text.append(buffer, length);
    }
    gzclose(file);
    return true;
}

} // namespace core
