#pragma once

#include <string>

namespace core {

// The text of a scene file, plain or gzip-compressed alike.
class X3DDocumentText {
public:
    // False when the file cannot be opened; the text ends at the first zero byte of a chunk.
    static bool ReadFile(const std::string& path, std::string& text);
};

} // namespace core
