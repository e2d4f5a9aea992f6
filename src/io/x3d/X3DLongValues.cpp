#include "io/x3d/X3DLongValues.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace core {

namespace {

constexpr char kPlaceholderMark = '\xFF';

bool IsMarkupSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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

// The position after marker's end, from `from`, or npos.
size_t AfterMarker(std::string_view text, size_t from, std::string_view marker) {
    const size_t at = text.find(marker, from);
    return at == std::string_view::npos ? at : at + marker.size();
}

} // namespace

bool X3DLongValues::Cut(std::string_view source) {
    m_source = source;
    m_text.clear();
    m_spans.clear();
    m_kept.clear();
    if (source.size() < kMinLength || source.find(kPlaceholderMark) != std::string_view::npos)
        return false;
    size_t copied = 0;
    size_t at = 0;
    // Markup as the parser splits it: comments to "-->", CDATA to "]]>", declarations, processing
    // instructions and end tags to the next '>'; start tags are read attribute by attribute.
    while ((at = source.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = source.substr(at);
        if (rest.starts_with("<!--")) {
            at = AfterMarker(source, at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at = AfterMarker(source, at + 9, "]]>");
        } else if (rest.size() < 2 || !(std::isalpha(static_cast<unsigned char>(rest[1])) || rest[1] == '_' ||
                                        static_cast<unsigned char>(rest[1]) >= 0x80)) {
            at = source.find('>', at + 1);
        } else {
            // The element's name, then name="value" pairs up to '>' or "/>".
            at = source.find_first_of(" \t\r\n/>", at + 1);
            while (at != std::string_view::npos) {
                while (at < source.size() && IsMarkupSpace(source[at]))
                    ++at;
                if (at >= source.size() || source[at] == '>' || source[at] == '/')
                    break;
                at = source.find_first_of("= \t\r\n/>", at);
                while (at != std::string_view::npos && at < source.size() && IsMarkupSpace(source[at]))
                    ++at;
                if (at == std::string_view::npos || at >= source.size() || source[at] != '=')
                    break;
                ++at;
                while (at < source.size() && IsMarkupSpace(source[at]))
                    ++at;
                if (at >= source.size() || (source[at] != '"' && source[at] != '\''))
                    break;
                const size_t open = at + 1;
                const size_t close = source.find(source[at], open);
                if (close == std::string_view::npos) {
                    at = close;
                    break;
                }
                const size_t length = close - open;
                if (length >= kMinLength && IsPlainAttributeText(source.data() + open, length)) {
                    if (m_text.empty())
                        m_text.reserve(source.size() / 16);
                    m_text.append(source.data() + copied, open - copied);
                    m_text += kPlaceholderMark;
                    char digits[24];
                    const auto written = std::to_chars(digits, digits + sizeof digits, m_spans.size());
                    m_text.append(digits, written.ptr);
                    m_spans.push_back({open, length});
                    copied = close;
                }
                at = close + 1;
            }
        }
        if (at == std::string_view::npos)
            break;
    }
    if (m_spans.empty())
        return false;
    m_text.append(source.data() + copied, source.size() - copied);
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
