#pragma once

#include <string>

namespace core {

// Checks and repairs of an X3D document's text before the XML parser reads it (io/SceneFileText reads the
// file).
class X3DDocumentText {
public:
    // The deepest element nesting of the text, counted roughly from its tags; the XML parser and the
    // element walk both recurse per level, so a document deeper than kMaxDepth is refused.
    static size_t NestingDepth(const std::string& text);
    // Blanks the internal subset of the document type declaration ("<!DOCTYPE X3D ... [ ... ]>"), line
    // ends kept so that messages keep their lines: the XML parser stops at a subset. False when there
    // is none.
    static bool BlankInternalSubset(std::string& text);

    static constexpr size_t kMaxDepth = 1000;
};

} // namespace core
