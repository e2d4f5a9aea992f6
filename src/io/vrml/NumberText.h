#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace core {

// Number readers shared by both scene readers. They read digit by digit in the precision of the
// target type and never fail: text that holds no number reads as 0. Every reader stops at a NUL,
// so a NUL-terminated text is never read past its end. Counts are full size_t values (a number
// longer than 255 characters is consumed whole).

// True for the characters that separate numbers and list elements: TAB, LF, CR, space and ','.
inline bool IsValueSeparator(char c) {
    return c == ' ' || c == ',' || c == '\n' || c == '\r' || c == '\t';
}

// Number of separator characters at the start of the text.
inline size_t SeparatorLength(const char* text) {
    size_t n = 0;
    while (IsValueSeparator(text[n]))
        ++n;
    return n;
}

// One number in single precision; answers the characters consumed (0 when none).
size_t ParseFloat(const char* text, float& value);
// One number in double precision; answers the characters consumed (0 when none).
size_t ParseDouble(const char* text, double& value);
// As ParseFloat and ParseDouble with the same values, but only the float syntax: a sign, digits with
// an optional fraction or a fraction alone, an exponent only with its digits. Answers 0 when the text
// does not begin with a number.
size_t MatchFloatNumber(const char* text, float& value);
size_t MatchDoubleNumber(const char* text, double& value);
// As ParseFloat, but the power of ten is taken in single precision and a text that does not begin
// with a number answers its TokenLength, so the caller steps over the unreadable token.
size_t ParseFloatAttribute(const char* text, float& value);
// As ParseDouble, stepping over an unreadable token like ParseFloatAttribute.
size_t ParseDoubleAttribute(const char* text, double& value);

// Characters before the first NUL, TAB, LF, CR, space or ','.
size_t TokenLength(const char* text);

// An optional '-' then decimal digits, wrapping on overflow; no digits give 0. consumed (when
// given) receives the characters read, the '-' included.
int32_t ReadSignedInt(const char* text, size_t* consumed = nullptr);
// Hexadecimal digits after the two leading characters ("0x" or "0X"), wrapping on overflow.
int32_t ReadHexInt(const char* text, size_t* consumed = nullptr);
// ParseDouble of the text, value only.
double ReadDoubleText(const char* text);

// count numbers separated by separator runs, read with ParseFloat (or ParseDouble) into values;
// missing numbers read as 0. Answers the characters consumed, trailing separators included.
size_t ReadComponents(const char* text, int count, float* values);
size_t ReadComponents(const char* text, int count, double* values);

// The value of the decimal digits at the start of the text, eight at most, converted at once; the text must
// start with a digit and have eight bytes to read. Answers how many digits there were (1 to 8).
inline int ReadUpToEightDigits(const char* text, uint32_t& value) {
    uint64_t bytes;
    std::memcpy(&bytes, text, 8);
    // Digit values in the bytes up to the first byte that is no digit, which has its top bit set (in one
    // difference or the other) and is the lowest such byte.
    const uint64_t digits = bytes - 0x3030303030303030ull;
    const uint64_t other = (digits | (bytes + 0x4646464646464646ull)) & 0x8080808080808080ull;
    const int count = other ? __builtin_ctzll(other) / 8 : 8;
    // The digits moved up behind leading zeros, then summed pairwise: 8 digits to 4, 2 and 1.
    uint64_t v = digits << (8 * (8 - count));
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    value = static_cast<uint32_t>(v);
    return count;
}

} // namespace core
