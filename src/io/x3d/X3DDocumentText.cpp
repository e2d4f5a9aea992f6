#include "io/x3d/X3DDocumentText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace core {

namespace {

bool IsTagBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Spaces over [from, to), line ends kept so that later messages keep their lines.
void Blank(std::string& text, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (text[i] != '\n' && text[i] != '\r')
            text[i] = ' ';
}

} // namespace

size_t X3DDocumentText::CutAttributes(std::string& text, std::string& firstName, size_t& firstLine) {
    size_t cutElements = 0;
    const size_t size = text.size();
    size_t at = text.find('<');
    while (at != std::string::npos && at + 1 < size) {
        const char next = text[at + 1];
        // Start and end tags, nearly all of the markup, are told from the rest by their second byte.
        if (next == '!' && text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at + 4);
        } else if (next == '!' && text.compare(at, 9, "<![CDATA[") == 0) {
            at = text.find("]]>", at + 9);
        } else if (next == '?' || next == '!' || next == '/') {
            at = text.find('>', at + 2);
        } else {
            // A start tag: its name, then name="value" pairs; the first thing that does not follow ends the
            // count, and the parser reports it.
            size_t p = at + 1;
            while (p < size && !IsTagBlank(text[p]) && text[p] != '>' && text[p] != '/')
                ++p;
            const size_t nameEnd = p;
            size_t count = 0;
            size_t cutFrom = std::string::npos;
            for (;;) {
                while (p < size && IsTagBlank(text[p]))
                    ++p;
                if (p >= size || text[p] == '>' || text[p] == '/' || text[p] == '<')
                    break;
                const size_t attributeBegin = p;
                while (p < size && !IsTagBlank(text[p]) && text[p] != '=' && text[p] != '>' && text[p] != '<')
                    ++p;
                while (p < size && IsTagBlank(text[p]))
                    ++p;
                if (p >= size || text[p] != '=')
                    break;
                ++p;
                while (p < size && IsTagBlank(text[p]))
                    ++p;
                if (p >= size || (text[p] != '"' && text[p] != '\''))
                    break;
                const size_t close = text.find(text[p], p + 1);
                if (close == std::string::npos)
                    break;
                p = close + 1;
                if (++count == kMaxAttributes + 1)
                    cutFrom = attributeBegin;
            }
            if (cutFrom != std::string::npos) {
                // Up to the last whole attribute read; what follows it is the parser's to judge.
                size_t cutTo = p;
                while (cutTo > cutFrom && IsTagBlank(text[cutTo - 1]))
                    --cutTo;
                if (cutElements++ == 0) {
                    firstName = text.substr(at + 1, nameEnd - at - 1);
                    firstLine = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
                }
                Blank(text, cutFrom, cutTo);
            }
            at = p - 1;
        }
        if (at == std::string::npos)
            break;
        at = text.find('<', at + 1);
    }
    return cutElements;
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

size_t X3DDocumentText::LineBreaks(const char* from, const char* to) {
    if (to <= from)
        return 0;
    const size_t length = static_cast<size_t>(to - from);
    // Most texts have no '\r': their breaks are their '\n's, counted in a loop the compiler vectorises.
    if (!std::memchr(from, '\r', length))
        return static_cast<size_t>(std::count(from, to, '\n'));
    size_t breaks = 0;
    for (const char* at = from; at < to; ++at) {
        const char c = *at;
        if (c != '\n' && c != '\r')
            continue;
        ++breaks;
        if (at + 1 < to && at[1] == (c == '\n' ? '\r' : '\n'))
            ++at;
    }
    return breaks;
}

X3DElementLines::X3DElementLines(const char* source, const TiXmlNode& root, int firstLine, ValueBreaks valueBreaks)
    : m_source(source), m_root(root), m_firstLine(firstLine), m_valueBreaks(std::move(valueBreaks)) {}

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
    // An element read on its own is the tracked document's first node. In document order, so that the
    // breaks of the values before an element are known: its start tag comes after all of those of the
    // elements before it, and before its own values.
    const TiXmlNode* slowRoot = m_root.ToDocument() ? &tracked : tracked.FirstChild();
    std::vector<std::pair<const TiXmlNode*, const TiXmlNode*>> pending;
    if (slowRoot)
        pending.emplace_back(&m_root, slowRoot);
    size_t breaks = 0;
    while (!pending.empty()) {
        const auto [fast, slow] = pending.back();
        pending.pop_back();
        if (const TiXmlElement* element = fast->ToElement()) {
            m_lines.emplace(element, slow->Row() + m_firstLine - 1 + static_cast<int>(breaks));
            if (m_valueBreaks)
                for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                    breaks += m_valueBreaks(a->Value());
        }
        const size_t first = pending.size();
        const TiXmlNode* a = fast->FirstChild();
        const TiXmlNode* b = slow->FirstChild();
        for (; a && b; a = a->NextSibling(), b = b->NextSibling())
            pending.emplace_back(a, b);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    }
}

void X3DElementLines::ErrorPosition(const char* source, int& line, int& position) {
    TiXmlDocument tracked;
    tracked.Parse(source, nullptr, TIXML_ENCODING_UTF8);
    line = tracked.ErrorRow();
    position = tracked.ErrorCol();
}

} // namespace core
