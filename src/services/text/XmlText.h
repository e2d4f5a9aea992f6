#pragma once

#include <cstddef>
#include <string>

namespace core {

// What an XML text must pass before the XML parser reads it, for every reader of XML files: the parser
// and the walks of its tree recurse once per level of nesting.
class XmlText {
public:
    // The deepest element nesting of the text, counted roughly from its tags; a text deeper than
    // kMaxDepth is refused.
    static size_t NestingDepth(const std::string& text);
    // The text as the XML parser may read it: up to its first zero byte, which ends it for the parser,
    // then kParserPadding zero bytes. The parser steps over a UTF-8 character's whole length from its
    // lead byte, so a character cut short by the end must find zeros, not the bytes after the buffer.
    static std::string ForParser(const char* text);
    static void PadForParser(std::string& text) { text.append(kParserPadding, '\0'); }

    static constexpr size_t kParserPadding = 4;
    static constexpr size_t kMaxDepth = 1000;
};

} // namespace core
