#include "io/x3d/X3DDocumentText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace core {

namespace {

// The next c at or after from, or end.
const char* NextOf(const char* from, const char* end, char c) {
    const void* at = std::memchr(from, c, static_cast<size_t>(end - from));
    return at ? static_cast<const char*>(at) : end;
}

} // namespace

std::string X3DDocumentText::ForParser(const char* text) {
    std::string padded(text ? text : "");
    PadForParser(padded);
    return padded;
}

size_t X3DDocumentText::NestingDepth(const std::string& text) {
    size_t depth = 0;
    size_t deepest = 0;
    // A '<' or a '/' and the character after it decide; the last character starts no pair. The two
    // kinds are found with memchr, which passes a number list's long stretches without either quickly.
    const char* p = text.data();
    const char* const last = p + (text.empty() ? 0 : text.size() - 1);
    const char* open = NextOf(p, last, '<');
    const char* slash = NextOf(p, last, '/');
    while (open < last || slash < last) {
        if (open < slash) {
            const char next = open[1];
            if (next == '/') {
                depth = depth ? depth - 1 : 0;
            } else if (next != '!' && next != '?') {
                deepest = std::max(deepest, ++depth);
            }
            open = NextOf(open + 1, last, '<');
        } else {
            if (slash[1] == '>')
                depth = depth ? depth - 1 : 0;
            slash = NextOf(slash + 1, last, '/');
        }
    }
    return deepest;
}

namespace {

bool StartsAt(const std::string& text, size_t at, const char* word) {
    return text.compare(at, std::strlen(word), word) == 0;
}

// The position after the end marker that follows from, or the text's size when it is missing.
size_t PastMarker(const std::string& text, size_t from, const char* marker) {
    const size_t at = text.find(marker, from);
    return at == std::string::npos ? text.size() : at + std::strlen(marker);
}

} // namespace

bool X3DDocumentText::BlankInternalSubset(std::string& text) {
    // The prolog: a byte order mark, blanks, the XML declaration, processing instructions, comments.
    size_t at = StartsAt(text, 0, "\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos)
            return false;
        if (StartsAt(text, at, "<?"))
            at = PastMarker(text, at + 2, "?>");
        else if (StartsAt(text, at, "<!--"))
            at = PastMarker(text, at + 4, "-->");
        else if (StartsAt(text, at, "<!DOCTYPE"))
            break;
        else
            return false;
    }
    // The external identifier's quoted strings, then '[' or the closing '>'.
    for (at += 9; at < text.size() && text[at] != '[' && text[at] != '>'; ++at) {
        if (text[at] == '"' || text[at] == '\'') {
            const size_t close = text.find(text[at], at + 1);
            if (close == std::string::npos)
                return false;
            at = close;
        }
    }
    if (at >= text.size() || text[at] != '[')
        return false;
    const size_t open = at;
    size_t end = std::string::npos;
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ']') {
            end = at;
            break;
        }
        if (c == '"' || c == '\'') {
            const size_t close = text.find(c, at + 1);
            if (close == std::string::npos)
                return false;
            at = close;
        } else if (StartsAt(text, at, "<!--")) {
            at = PastMarker(text, at + 4, "-->") - 1;
        } else if (StartsAt(text, at, "<?")) {
            at = PastMarker(text, at + 2, "?>") - 1;
        }
    }
    if (end == std::string::npos)
        return false;
    for (size_t i = open; i <= end; ++i)
        if (text[i] != '\n' && text[i] != '\r')
            text[i] = ' ';
    return true;
}

X3DElementLines::X3DElementLines(const char* source, const TiXmlDocument& document, int firstLine)
    : m_source(source), m_document(document), m_firstLine(firstLine) {}

int X3DElementLines::LineOf(const TiXmlElement& element) {
    if (!m_paired)
        _Pair();
    const auto found = m_lines.find(&element);
    return found == m_lines.end() ? 0 : found->second;
}

void X3DElementLines::_Pair() {
    m_paired = true;
    TiXmlDocument tracked;
    tracked.Parse(m_source, nullptr, TIXML_ENCODING_UTF8);
    // Same text, same parser: the trees agree node for node. A list, not recursion, for deep documents.
    std::vector<std::pair<const TiXmlNode*, const TiXmlNode*>> pending{{&m_document, &tracked}};
    while (!pending.empty()) {
        const auto [fast, slow] = pending.back();
        pending.pop_back();
        if (const TiXmlElement* element = fast->ToElement())
            m_lines.emplace(element, slow->Row() + m_firstLine - 1);
        const TiXmlNode* a = fast->FirstChild();
        const TiXmlNode* b = slow->FirstChild();
        for (; a && b; a = a->NextSibling(), b = b->NextSibling())
            pending.emplace_back(a, b);
    }
}

void X3DElementLines::ErrorPosition(const char* source, int& line, int& position) {
    TiXmlDocument tracked;
    tracked.Parse(source, nullptr, TIXML_ENCODING_UTF8);
    line = tracked.ErrorRow();
    position = tracked.ErrorCol();
}

} // namespace core
