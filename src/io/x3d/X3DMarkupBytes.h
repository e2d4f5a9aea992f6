#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace x3dmarkup {

constexpr bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// A name as the XML parser reads one: a letter, '_' or a byte past ASCII, then those, digits, '-', '.' and
// ':'. 0x7F, which the parser takes for a letter, and 0xEF, which starts the byte order marks the parser
// skips as blanks, are refused.
constexpr bool NameStart(unsigned char c) {
    return IsAsciiLetter(c) || c == '_' || (c >= 0x80 && c != 0xEF);
}
constexpr bool NameChar(unsigned char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':' ||
           c >= 0x80;
}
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

} // namespace x3dmarkup

// The bytes of XML markup as TinyXML reads them, for the steps that follow a document's markup without it
// (X3DSceneFragments, X3DPlainElements). Each step reads [data, data + size) only; a position is an index.
// Names and values are most of the bytes of a node-heavy world's markup and most are a few to a few dozen
// bytes long: they are passed 16 bytes at a time where 16 bytes are left to read.
class X3DMarkupBytes {
public:
    static constexpr size_t kRefused = std::string_view::npos;

    static constexpr bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static constexpr bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
    static constexpr bool IsHexDigit(unsigned char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static bool IsNameStart(char c) {
        return (x3dmarkup::kNameBytes[static_cast<unsigned char>(c)] & x3dmarkup::kNameStart) != 0;
    }
    static bool IsNameChar(char c) {
        return (x3dmarkup::kNameBytes[static_cast<unsigned char>(c)] & x3dmarkup::kNameChar) != 0;
    }

    // The bytes the parser takes as one character from its first byte (its UTF-8 table).
    static size_t CharacterLength(unsigned char lead) {
        if (lead >= 0xC2 && lead <= 0xDF)
            return 2;
        if (lead >= 0xE0 && lead <= 0xEF)
            return 3;
        if (lead >= 0xF0 && lead <= 0xF4)
            return 4;
        return 1;
    }

    __attribute__((always_inline)) static size_t SkipBlanks(const char* data, size_t at, size_t size) {
        // Most calls meet a byte past ' ' at once, which one compare tells.
        while (at < size && static_cast<unsigned char>(data[at]) <= ' ' &&
               IsBlank(static_cast<unsigned char>(data[at])))
            ++at;
        return at;
    }

    // The first byte at or after at that is no name character, or size.
    __attribute__((always_inline)) static size_t NameEnd(const char* data, size_t at, size_t size) {
#if defined(__SSE2__)
        for (; size - at >= 16; at += 16)
            if (const uint32_t others = ~NameCharBits(data + at) & 0xFFFF)
                return at + static_cast<size_t>(__builtin_ctz(others));
#endif
        while (at < size && IsNameChar(data[at]))
            ++at;
        return at;
    }

    // The first byte in [at, limit) that ends a value's plain stretch: its quote, a '&' or a byte past
    // ASCII; limit when there is none.
    __attribute__((always_inline)) static size_t ValueStop(const char* data, size_t at, size_t limit,
                                                           size_t size, char quote) {
#if defined(__SSE2__)
        const __m128i quotes = _mm_set1_epi8(quote);
        const __m128i ampersands = _mm_set1_epi8('&');
        for (; at < limit && size - at >= 16; at += 16) {
            const __m128i bytes = Load16(data + at);
            const auto stops =
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quotes),
                                                                     _mm_cmpeq_epi8(bytes, ampersands))) |
                                      _mm_movemask_epi8(bytes));
            if (stops)
                return std::min(at + static_cast<size_t>(__builtin_ctz(stops)), limit);
        }
#endif
        for (; at < limit; ++at) {
            const auto c = static_cast<unsigned char>(data[at]);
            if (c >= 0x80 || c == '&' || c == static_cast<unsigned char>(quote))
                return at;
        }
        return limit;
    }

    // Whether the count bytes at a and at b, both inside the text, are the same.
    __attribute__((always_inline)) static bool SameBytes(const char* a, const char* b, size_t count,
                                                         const char* data, size_t size) {
#if defined(__SSE2__)
        const char* const end = data + size;
        if (count <= 16 && end - a >= 16 && end - b >= 16) {
            const auto equal = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(Load16(a), Load16(b))));
            const uint32_t wanted = (uint32_t(1) << count) - 1;
            return (equal & wanted) == wanted;
        }
#endif
        return std::string_view(a, count) == std::string_view(b, count);
    }

    // "&#" digits ";" or "&#x" hexadecimal digits ";" at at: past it, or kRefused. The parser finds the ';'
    // by searching on, so any other form would read differently in a piece than in the whole text.
    static size_t ReferenceEnd(const char* data, size_t at, size_t size) {
        at += 2;
        const bool hex = at < size && data[at] == 'x';
        if (hex)
            ++at;
        const size_t digits = at;
        while (at < size && (hex ? IsHexDigit(static_cast<unsigned char>(data[at]))
                                 : IsDigit(static_cast<unsigned char>(data[at]))))
            ++at;
        if (at == digits || at >= size || data[at] != ';')
            return kRefused;
        return at + 1;
    }

    // One character of text or of a value at at, as the parser steps over it: past it, or kRefused.
    static size_t CharacterEnd(const char* data, size_t at, size_t size) {
        const auto lead = static_cast<unsigned char>(data[at]);
        if (lead == '&' && at + 1 < size && data[at + 1] == '#')
            return ReferenceEnd(data, at, size);
        const size_t length = CharacterLength(lead);
        for (size_t i = 1; i < length; ++i)
            if (at + i >= size || (static_cast<unsigned char>(data[at + i]) & 0xC0) != 0x80)
                return kRefused;
        return at + length;
    }

    // A comment ("<!--" at at): past its "-->", or kRefused.
    __attribute__((always_inline)) static size_t CommentEnd(const char* data, size_t at, size_t size) {
        if (size - at < 4 || data[at + 2] != '-' || data[at + 3] != '-')
            return kRefused;
        const size_t close = std::string_view(data, size).find("-->", at + 4);
        return close == std::string_view::npos ? kRefused : close + 3;
    }

    // The end tag of the element named [name, name + length), a name inside the text ("</" at at): past
    // its '>', or kRefused.
    __attribute__((always_inline)) static size_t EndTagEnd(const char* data, size_t at, size_t size,
                                                           const char* name, size_t length) {
        at += 2;
        if (length > size - at || !SameBytes(data + at, name, length, data, size))
            return kRefused;
        at += length;
        if (at < size && IsNameChar(data[at]))
            return kRefused;
        at = SkipBlanks(data, at, size);
        return at < size && data[at] == '>' ? at + 1 : kRefused;
    }

    // One step through a start tag after its name. Past the blanks at at, either the tag's close ('>' or
    // "/>": closed, with empty telling which, and at past it) or an attribute's name with its '=' (at is
    // then where its value's quote should be). at is kRefused where the parser would refuse the tag.
    struct TagItem {
        size_t at = kRefused;
        bool closed = false;
        bool empty = false;
        std::string_view name;
    };
    __attribute__((always_inline)) static TagItem NextTagItem(const char* data, size_t at, size_t size) {
        at = SkipBlanks(data, at, size);
        if (at >= size)
            return {};
        const char c = data[at];
        if (c == '>')
            return {at + 1, true, false, {}};
        if (c == '/')
            return at + 1 < size && data[at + 1] == '>' ? TagItem{at + 2, true, true, {}} : TagItem{};
        if (!IsNameStart(c))
            return {};
        const size_t nameEnd = NameEnd(data, at + 1, size);
        const size_t equals = SkipBlanks(data, nameEnd, size);
        if (equals >= size || data[equals] != '=')
            return {};
        return {SkipBlanks(data, equals + 1, size), false, false, std::string_view(data + at, nameEnd - at)};
    }

    // The quoted value at at: past its closing quote, or kRefused. A value of longValue bytes or more is
    // refused wherever its quote is, so the scan stops at that length: a mesh's coordinates are not walked
    // twice. ampersand is set when the value holds a '&'.
    __attribute__((always_inline)) static size_t ValueEnd(const char* data, size_t at, size_t size,
                                                          size_t longValue, bool& ampersand) {
        if (at >= size || (data[at] != '\'' && data[at] != '"'))
            return kRefused;
        const char quote = data[at++];
        const size_t limit = longValue < size - at ? at + longValue : size;
        while (at < limit) {
            at = ValueStop(data, at, limit, size, quote);
            if (at >= limit)
                break;
            if (data[at] == quote)
                return at + 1;
            ampersand = ampersand || data[at] == '&';
            if ((at = CharacterEnd(data, at, size)) == kRefused)
                break;
        }
        return kRefused;
    }

private:
#if defined(__SSE2__)
    __attribute__((always_inline)) static __m128i Load16(const char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    // Lanes whose byte lies in [low, low + count), compared as signed bytes once moved to the bottom of
    // the range.
    __attribute__((always_inline)) static __m128i InRange(__m128i bytes, unsigned char low, int count) {
        const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
        return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + count)));
    }
    // Bit i set where at[i] is a name character.
    __attribute__((always_inline)) static uint32_t NameCharBits(const char* at) {
        const __m128i bytes = Load16(at);
        const __m128i letters = InRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 26);
        // '-', '.', the digits and ':' are one stretch of ASCII, with '/' inside it.
        const __m128i marks =
            _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')), InRange(bytes, '-', ':' - '-' + 1));
        const __m128i underscores = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
        // The sign bit is set for every byte past ASCII.
        return static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letters, marks), underscores)) |
            _mm_movemask_epi8(bytes));
    }
#endif
};

} // namespace core
