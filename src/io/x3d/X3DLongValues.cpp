#include "io/x3d/X3DLongValues.h"

#include "io/x3d/X3DDocumentText.h"
#include "services/text/XmlText.h"

#include <tinyxml.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace core {

namespace {

constexpr char kPlaceholderMark = '\xFF';

bool IsMarkupSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Ends an element or attribute name.
bool EndsMarkupName(char c) {
    return IsMarkupSpace(c) || c == '=' || c == '/' || c == '>';
}

// True when the parser would take the value byte for byte: ASCII, without entity references.
bool IsPlainAttributeText(const char* p, size_t length) {
    if (std::memchr(p, '&', length))
        return false;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        high |= word;
    }
    for (; i < length; ++i)
        high |= static_cast<unsigned char>(p[i]);
    return (high & kHighBits) == 0;
}

bool StartsWith(const char* p, const char* end, std::string_view word) {
    return static_cast<size_t>(end - p) >= word.size() && std::memcmp(p, word.data(), word.size()) == 0;
}

// Past the marker's end, or end when it is missing.
const char* PastMarker(const char* p, const char* end, std::string_view marker) {
    const std::string_view rest(p, static_cast<size_t>(end - p));
    const size_t at = rest.find(marker);
    return at == std::string_view::npos ? end : p + at + marker.size();
}

// Past the next c, or end when there is none.
const char* PastChar(const char* p, const char* end, char c) {
    const void* at = std::memchr(p, c, static_cast<size_t>(end - p));
    return at ? static_cast<const char*>(at) + 1 : end;
}

const char* SkipMarkupSpace(const char* p, const char* end) {
    while (p < end && IsMarkupSpace(*p))
        ++p;
    return p;
}

} // namespace

bool X3DLongValues::Cut(std::string_view source) {
    if (m_writable != source.data())
        m_writable = nullptr;
    m_source = source;
    m_text.clear();
    m_spans.clear();
    m_kept.clear();
    if (source.size() < kMinLength || source.find(kPlaceholderMark) != std::string_view::npos)
        return false;
    const char* const begin = source.data();
    const char* const end = begin + source.size();
    const char* copied = begin;
    const char* p = begin;
    // Markup as the parser splits it: comments to "-->", CDATA to "]]>", declarations, processing
    // instructions and end tags to the next '>'; start tags are read attribute by attribute.
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
        // Start and end tags, nearly all of the markup, are told from the rest by their second byte.
        const bool bang = p + 1 < end && p[1] == '!';
        if (bang && StartsWith(p, end, "<!--")) {
            p = PastMarker(p + 4, end, "-->");
            continue;
        }
        if (bang && StartsWith(p, end, "<![CDATA[")) {
            p = PastMarker(p + 9, end, "]]>");
            continue;
        }
        const unsigned char first = p + 1 < end ? static_cast<unsigned char>(p[1]) : 0;
        const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
        if (!(letter || first == '_' || first >= 0x80)) {
            p = PastChar(p + 1, end, '>');
            continue;
        }
        // The element's name, then name="value" pairs up to '>' or "/>".
        for (p += 2; p < end && !EndsMarkupName(*p); ++p) {
        }
        for (;;) {
            p = SkipMarkupSpace(p, end);
            if (p >= end || *p == '>' || *p == '/')
                break;
            while (p < end && !EndsMarkupName(*p))
                ++p;
            p = SkipMarkupSpace(p, end);
            if (p >= end || *p != '=')
                break;
            p = SkipMarkupSpace(p + 1, end);
            if (p >= end || (*p != '"' && *p != '\''))
                break;
            const char* open = p + 1;
            const char* close =
                static_cast<const char*>(std::memchr(open, *p, static_cast<size_t>(end - open)));
            if (!close) {
                // The value runs to the end: nothing after it is an attribute.
                p = end;
                break;
            }
            const size_t length = static_cast<size_t>(close - open);
            if (length >= kMinLength && IsPlainAttributeText(open, length)) {
                if (m_text.empty())
                    m_text.reserve(source.size() / 16);
                m_text.append(copied, open);
                m_text += kPlaceholderMark;
                char digits[24];
                const auto written = std::to_chars(digits, digits + sizeof digits, m_spans.size());
                m_text.append(digits, written.ptr);
                m_spans.push_back({static_cast<size_t>(open - begin), length});
                copied = close;
            }
            p = close + 1;
        }
        if (p >= end)
            break;
    }
    if (m_spans.empty())
        return false;
    m_text.append(copied, end);
    XmlText::PadForParser(m_text);
    return true;
}

const X3DLongValues::Span* X3DLongValues::_Find(const char* value) const {
    if (!value || value[0] != kPlaceholderMark)
        return nullptr;
    size_t index = 0;
    const char* end = value + 1 + std::strlen(value + 1);
    const auto read = std::from_chars(value + 1, end, index);
    if (read.ec != std::errc() || read.ptr != end || index >= m_spans.size())
        return nullptr;
    return &m_spans[index];
}

bool X3DLongValues::Matches(const TiXmlDocument& document) const {
    size_t next = 0;
    char expected[24];
    expected[0] = kPlaceholderMark;
    // Document order: an element's attributes, then its children. A list, not recursion, for deep
    // documents.
    std::vector<const TiXmlNode*> pending{&document};
    while (!pending.empty()) {
        const TiXmlNode* node = pending.back();
        pending.pop_back();
        if (const TiXmlElement* element = node->ToElement()) {
            for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
                 attribute = attribute->Next()) {
                const std::string& value = attribute->ValueStr();
                if (value.empty() || value[0] != kPlaceholderMark)
                    continue;
                const auto written = std::to_chars(expected + 1, expected + sizeof expected, next);
                if (value != std::string_view(expected, static_cast<size_t>(written.ptr - expected)))
                    return false;
                ++next;
            }
        }
        const size_t first = pending.size();
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.push_back(child);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    }
    return next == m_spans.size();
}

const char* X3DLongValues::Resolve(const char* value, std::string& scratch) const {
    const Span* span = _Find(value);
    if (!span)
        return value;
    scratch.assign(m_source.data() + span->offset, span->length);
    return scratch.c_str();
}

size_t X3DLongValues::LineBreaksIn(const char* value) const {
    const Span* span = _Find(value);
    if (!span)
        return 0;
    // Past what was counted the source's text is still there.
    const char* const text = m_source.data() + span->offset;
    return span->breaks + X3DDocumentText::LineBreaks(text + span->counted, text + span->length);
}

X3DLongValues::InPlace::InPlace(X3DLongValues& values, const char* value) : m_values(values), m_text(value) {
    const Span* span = values._Find(value);
    if (!span)
        return;
    if (!values.m_writable) {
        m_text = values.Resolve(value, m_copy);
        return;
    }
    m_span = static_cast<size_t>(span - values.m_spans.data());
    m_end = values.m_writable + span->offset + span->length;
    m_saved = *m_end;
    *m_end = '\0';
    m_text = values.m_writable + span->offset;
}

X3DLongValues::InPlace::~InPlace() {
    if (m_end)
        *m_end = m_saved;
}

bool X3DLongValues::InPlace::Releasable() const {
    return m_span != kNoSpan && m_values.m_source.size() >= m_values.m_policy.smallestSource;
}

void X3DLongValues::InPlace::Release(const char* read) {
    if (!Releasable())
        return;
    Span& span = m_values.m_spans[m_span];
    size_t upTo = static_cast<size_t>(read - m_text);
    if (upTo < span.length && upTo < span.released + m_values.m_policy.step)
        return;
    // Given back, the text reads as zeros, so its line breaks are counted first; a count stops before a
    // break that may be the first byte of a two-byte one.
    while (upTo < span.length && upTo > span.counted && (m_text[upTo - 1] == '\n' || m_text[upTo - 1] == '\r'))
        --upTo;
    span.breaks += X3DDocumentText::LineBreaks(m_text + span.counted, m_text + upTo);
    span.counted = upTo;
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_text);
    const uintptr_t from = (start + span.released + page - 1) / page * page;
    const uintptr_t to = (start + upTo) / page * page;
    if (to <= from)
        return;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    span.released = to - start;
}

const char* X3DLongValues::ResolveKept(const char* value) {
    const Span* span = _Find(value);
    if (!span)
        return value;
    const size_t index = static_cast<size_t>(span - m_spans.data());
    const auto [kept, added] = m_kept.try_emplace(index);
    if (added)
        kept->second.assign(m_source.substr(span->offset, span->length));
    return kept->second.c_str();
}

} // namespace core
