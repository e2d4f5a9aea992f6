#include "io/x3d/X3DSceneFragments.h"

#include <algorithm>
#include <array>

namespace core {

namespace {

constexpr bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A name as the XML parser reads one: a letter, '_' or a byte past ASCII, then those, digits, '-', '.' and
// ':'. 0x7F, which the parser takes for a letter, and 0xEF, which starts the byte order marks the parser
// skips as blanks, are refused.
constexpr bool NameStart(unsigned char c) {
    return IsAsciiLetter(c) || c == '_' || (c >= 0x80 && c != 0xEF);
}

constexpr bool NameChar(unsigned char c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '.' || c == ':' || c >= 0x80;
}

// Both tests by byte, looked up: names are most of the bytes of a node-heavy world's markup.
constexpr unsigned char kNameStart = 1;
constexpr unsigned char kNameChar = 2;
constexpr std::array<unsigned char, 256> kNameBytes = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        table[c] =
            static_cast<unsigned char>((NameStart(byte) ? kNameStart : 0) | (NameChar(byte) ? kNameChar : 0));
    }
    return table;
}();

bool IsNameStart(unsigned char c) {
    return (kNameBytes[c] & kNameStart) != 0;
}

bool IsNameChar(unsigned char c) {
    return (kNameBytes[c] & kNameChar) != 0;
}

// The bytes the parser takes as one character from its first byte (its UTF-8 table).
size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

} // namespace

bool X3DSceneFragments::Find(std::string_view text, size_t maxAttributes, size_t longValue) {
    const size_t end = text.find('\0');
    m_text = end == std::string_view::npos ? text : text.substr(0, end);
    m_at = 0;
    m_maxAttributes = maxAttributes;
    m_longValue = longValue;
    m_contentBegin = m_contentEnd = 0;
    m_sceneFound = m_done = false;
    m_children.clear();
    m_inner.clear();
    if (!_Prolog() || !_Element(0) || !m_done) {
        m_children.clear();
        m_inner.clear();
        return false;
    }
    return true;
}

bool X3DSceneFragments::_Prolog() {
    if (_At("\xEF\xBB\xBF"))
        m_at += 3;
    for (;;) {
        _SkipBlanks();
        if (_At("<!--")) {
            if (!_PastMarker(m_at + 4, "-->"))
                return false;
        } else if (_At("<?") || _At("<!DOCTYPE")) {
            // The parser ends both at their first '>'.
            const size_t close = m_text.find('>', m_at);
            if (close == std::string_view::npos || m_text.substr(m_at, close - m_at).find('[') != std::string_view::npos)
                return false;
            // The XML declaration's parser reads a quoted value past a '>' in it.
            const std::string_view tag = m_text.substr(m_at, close - m_at);
            const auto count = [tag](char quote) { return std::count(tag.begin(), tag.end(), quote); };
            if (m_text[m_at + 1] == '?' && (m_text[close - 1] != '?' || count('"') % 2 != 0 || count('\'') % 2 != 0))
                return false;
            m_at = close + 1;
        } else {
            return _At("<") && m_at + 1 < m_text.size() && IsNameStart(static_cast<unsigned char>(m_text[m_at + 1]));
        }
    }
}

bool X3DSceneFragments::_Element(size_t depth) {
    std::string_view name;
    bool empty = false;
    if (!_StartTag(name, empty))
        return false;
    const bool scene = depth == 1 && !m_sceneFound && name == "Scene";
    if (scene) {
        m_sceneFound = true;
        // An empty scene has nothing to read in pieces.
        if (empty)
            return false;
        m_contentBegin = m_at;
    }
    return empty || _Content(name, depth, scene);
}

bool X3DSceneFragments::_StartTag(std::string_view& name, bool& empty) {
    ++m_at; // '<'
    if (!_Name(name))
        return false;
    m_attributes.clear();
    // The tag's bytes are stepped on a local position (see the byte loops below); m_at is brought up to
    // date for the value's scan only.
    const char* const data = m_text.data();
    const size_t size = m_text.size();
    size_t at = m_at;
    const auto skipBlanks = [&] {
        while (at < size && IsBlank(static_cast<unsigned char>(data[at])))
            ++at;
    };
    for (;;) {
        skipBlanks();
        if (at >= size)
            return false;
        const char c = data[at];
        if (c == '>' || c == '/') {
            if (c == '/' && (at + 1 >= size || data[at + 1] != '>'))
                return false;
            empty = c == '/';
            m_at = at + (empty ? 2 : 1);
            return m_attributes.size() < 2 || _NamesDiffer();
        }
        const size_t begin = at;
        if (!IsNameStart(static_cast<unsigned char>(c)))
            return false;
        while (at < size && IsNameChar(static_cast<unsigned char>(data[at])))
            ++at;
        m_attributes.push_back(m_text.substr(begin, at - begin));
        if (m_attributes.size() > m_maxAttributes)
            return false;
        skipBlanks();
        if (at >= size || data[at] != '=')
            return false;
        ++at;
        skipBlanks();
        m_at = at;
        if (!_Value())
            return false;
        at = m_at;
    }
}

bool X3DSceneFragments::_NamesDiffer() {
    // The parser refuses an element that names an attribute twice; sorted, a name met twice is adjacent.
    if (m_attributes.size() == 2)
        return m_attributes[0] != m_attributes[1];
    std::sort(m_attributes.begin(), m_attributes.end());
    return std::adjacent_find(m_attributes.begin(), m_attributes.end()) == m_attributes.end();
}

bool X3DSceneFragments::_Content(std::string_view name, size_t depth, bool scene) {
    // The content of a child of the Scene: its own children are noted while it holds only elements,
    // blanks and comments.
    const bool child = depth == 2 && m_sceneFound && !m_done;
    const size_t innerFirst = m_inner.size();
    const size_t contentBegin = m_at;
    bool plain = child;
    for (;;) {
        // Past the Scene's end the parser of the rest of the document checks it.
        if (m_done)
            return true;
        if (m_at >= m_text.size())
            return false;
        if (m_text[m_at] != '<') {
            if (!scene) {
                const size_t from = m_at;
                if (!_Text())
                    return false;
                if (plain)
                    for (size_t at = from; at < m_at && plain; ++at)
                        plain = IsBlank(static_cast<unsigned char>(m_text[at]));
            } else if (IsBlank(static_cast<unsigned char>(m_text[m_at]))) {
                ++m_at;
            } else {
                return false;
            }
            continue;
        }
        // Start and end tags, nearly all of the markup, are told from the rest by their second byte.
        const char next = m_at + 1 < m_text.size() ? m_text[m_at + 1] : '\0';
        if (next == '/') {
            const size_t endTag = m_at;
            m_at += 2;
            // The end tag's name is the start tag's, whole: the same bytes and no name character after.
            const char* const data = m_text.data();
            const size_t size = m_text.size();
            if (name.size() > size - m_at || std::string_view(data + m_at, name.size()) != name)
                return false;
            m_at += name.size();
            if (m_at < size && IsNameChar(static_cast<unsigned char>(data[m_at])))
                return false;
            _SkipBlanks();
            if (!_At(">"))
                return false;
            ++m_at;
            if (scene) {
                m_contentEnd = endTag;
                m_done = true;
            }
            if (child) {
                m_lastContent = {contentBegin, endTag, contentBegin, endTag, innerFirst, m_inner.size() - innerFirst};
                if (!plain) {
                    m_inner.resize(innerFirst);
                    m_lastContent.innerCount = 0;
                }
            }
            return true;
        }
        if (next == '!' && _At("<!--")) {
            if (!_PastMarker(m_at + 4, "-->"))
                return false;
            continue;
        }
        if (next == '!' && _At("<![CDATA[")) {
            if (scene || !_PastMarker(m_at + 9, "]]>"))
                return false;
            plain = false;
            continue;
        }
        if (m_at + 1 >= m_text.size() || !IsNameStart(static_cast<unsigned char>(m_text[m_at + 1])))
            return false;
        const size_t begin = m_at;
        const size_t innerBefore = m_inner.size();
        m_lastContent = Span{0, 0};
        if (!_Element(depth + 1))
            return false;
        if (child && plain)
            m_inner.push_back({begin, m_at});
        if (scene) {
            Span span = m_lastContent;
            span.begin = begin;
            span.end = m_at;
            if (span.innerCount == 0 || m_at - begin < kSplitBytes) {
                m_inner.resize(innerBefore);
                span = Span{begin, m_at};
            }
            m_children.push_back(span);
        }
    }
}

bool X3DSceneFragments::_Text() {
    while (m_at < m_text.size()) {
        size_t at = m_at;
        unsigned char c = 0;
        while (at < m_text.size() && (c = static_cast<unsigned char>(m_text[at])) < 0x80 && c != '&' &&
               c != '<')
            ++at;
        m_at = at;
        if (at >= m_text.size() || c == '<')
            return true;
        if (!_Character())
            return false;
    }
    return true;
}

// The byte loops below step a local position: a store to m_at might change the bytes they read, as far
// as the compiler knows, so the member would be written and read again for every byte.

bool X3DSceneFragments::_Value() {
    if (!_At("'") && !_At("\""))
        return false;
    const char quote = m_text[m_at++];
    const size_t begin = m_at;
    // A long value refuses the text wherever its quote is, so the scan stops at the length: a mesh's
    // coordinates are not walked twice.
    const size_t limit = m_longValue < m_text.size() - begin ? begin + m_longValue : m_text.size();
    while (m_at < limit) {
        size_t at = m_at;
        unsigned char c = 0;
        while (at < limit && (c = static_cast<unsigned char>(m_text[at])) < 0x80 && c != '&' &&
               c != static_cast<unsigned char>(quote))
            ++at;
        m_at = at;
        if (at >= limit)
            break;
        if (c == static_cast<unsigned char>(quote)) {
            ++m_at;
            return at - begin < m_longValue;
        }
        if (!_Character())
            return false;
    }
    return false;
}

bool X3DSceneFragments::_Name(std::string_view& name) {
    const size_t begin = m_at;
    if (m_at >= m_text.size() || !IsNameStart(static_cast<unsigned char>(m_text[m_at])))
        return false;
    const char* const data = m_text.data();
    const size_t size = m_text.size();
    size_t at = m_at;
    while (at < size && IsNameChar(static_cast<unsigned char>(data[at])))
        ++at;
    m_at = at;
    name = m_text.substr(begin, at - begin);
    return true;
}

// One character of text or of a value, as the parser steps over it.
bool X3DSceneFragments::_Character() {
    const auto lead = static_cast<unsigned char>(m_text[m_at]);
    if (lead == '&' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '#')
        return _Reference();
    const size_t length = CharacterLength(lead);
    for (size_t i = 1; i < length; ++i)
        if (m_at + i >= m_text.size() || (static_cast<unsigned char>(m_text[m_at + i]) & 0xC0) != 0x80)
            return false;
    m_at += length;
    return true;
}

// "&#" digits ";" or "&#x" hexadecimal digits ";": the parser finds the ';' by searching on, so any other
// form would read differently in a piece than in the whole text.
bool X3DSceneFragments::_Reference() {
    size_t at = m_at + 2;
    const bool hex = at < m_text.size() && m_text[at] == 'x';
    if (hex)
        ++at;
    const size_t digits = at;
    while (at < m_text.size() &&
           (hex ? IsHexDigit(static_cast<unsigned char>(m_text[at])) : IsDigit(static_cast<unsigned char>(m_text[at]))))
        ++at;
    if (at == digits || at >= m_text.size() || m_text[at] != ';')
        return false;
    m_at = at + 1;
    return true;
}

bool X3DSceneFragments::_PastMarker(size_t from, std::string_view marker) {
    const size_t found = m_text.find(marker, from);
    if (found == std::string_view::npos)
        return false;
    m_at = found + marker.size();
    return true;
}

void X3DSceneFragments::_SkipBlanks() {
    const char* const data = m_text.data();
    const size_t size = m_text.size();
    size_t at = m_at;
    while (at < size && IsBlank(static_cast<unsigned char>(data[at])))
        ++at;
    m_at = at;
}

} // namespace core
