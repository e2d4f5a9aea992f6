#pragma once

#include <string>

namespace core {

// The text of a scene file, plain or gzip-compressed alike.
class X3DDocumentText {
public:
    // False when the file cannot be opened or is no regular file; the text ends at the first zero byte of a
    // chunk.
    static bool ReadFile(const std::string& path, std::string& text);
    // The deepest element nesting of the text, counted roughly from its tags; the XML parser and the
    // element walk both recurse per level, so a document deeper than kMaxDepth is refused.
    static size_t NestingDepth(const std::string& text);
    // Blanks the internal subset of the document type declaration ("<!DOCTYPE X3D ... [ ... ]>"), line
    // ends kept so that messages keep their lines: the XML parser stops at a subset. False when there
    // is none.
    static bool BlankInternalSubset(std::string& text);

    static constexpr size_t kMaxDepth = 1000;
    // Decompressed text beyond this is refused: a small compressed file must not fill the memory.
    static constexpr size_t kMaxBytes = size_t(1) << 31;
};

} // namespace core
