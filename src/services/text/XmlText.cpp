#include "services/text/XmlText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

// The next c at or after from, or end.
[[maybe_unused]] const char* NextOf(const char* from, const char* end, char c) {
    const void* at = std::memchr(from, c, static_cast<size_t>(end - from));
    return at ? static_cast<const char*>(at) : end;
}

} // namespace

std::string XmlText::ForParser(const char* text) {
    std::string padded(text ? text : "");
    PadForParser(padded);
    return padded;
}

size_t XmlText::NestingDepth(const std::string& text) {
    size_t depth = 0;
    size_t deepest = 0;
    // A '<' or a '/' and the character after it decide; the last character starts no pair.
    const char* p = text.data();
    const char* const last = p + (text.empty() ? 0 : text.size() - 1);
    const auto mark = [&](const char* at) {
        const char next = at[1];
        if (*at == '<') {
            if (next == '/')
                depth = depth ? depth - 1 : 0;
            else if (next != '!' && next != '?')
                deepest = std::max(deepest, ++depth);
        } else if (next == '>') {
            depth = depth ? depth - 1 : 0;
        }
    };
#if defined(__SSE2__)
    // Both kinds are found 32 bytes at a time: a node-heavy world has one every few bytes, where a search
    // call per mark cost more than the marks. A stretch without either (a number list) is passed by
    // searching for each kind, and a search's answer is kept until the reading passes it.
    const __m128i opens = _mm_set1_epi8('<');
    const __m128i slashes = _mm_set1_epi8('/');
    const auto marks = [&](const char* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, opens), _mm_cmpeq_epi8(bytes, slashes))));
    };
    const char* open = p;
    const char* slash = p;
    int emptyBlocks = 0;
    while (last - p >= 32) {
        const uint32_t inBlock = marks(p) | (marks(p + 16) << 16);
        for (uint32_t found = inBlock; found; found &= found - 1)
            mark(p + __builtin_ctz(found));
        p += 32;
        if (inBlock) {
            emptyBlocks = 0;
            continue;
        }
        if (++emptyBlocks < 4)
            continue;
        emptyBlocks = 0;
        if (open < p)
            open = NextOf(p, last, '<');
        if (slash < p)
            slash = NextOf(p, last, '/');
        p = std::min(open, slash);
    }
#endif
    for (; p < last; ++p)
        if (*p == '<' || *p == '/')
            mark(p);
    return deepest;
}

} // namespace core
