#include "io/vrml/NumberText.h"

#include "core/util/Ascii.h"

#include <cmath>

namespace core {

namespace {

enum class PowerPrecision { Double, Single };

// Leading digits whose running value T holds exactly: summing them in an integer gives the same value
// as the digit steps in T, with a shorter chain of dependent operations.
template <typename T> constexpr int kExactDigits = sizeof(T) == sizeof(float) ? 7 : 15;

// The digit steps shared by every number reader; T is the precision of value and step. With strict
// the text must hold a mantissa (else 0 is answered) and an exponent is taken only with its digits;
// the value is the same either way.
template <typename T, PowerPrecision power, bool skipZero, bool strict = false>
size_t ParseNumber(const char* text, T& result) {
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    uint64_t whole = 0;
    while (IsAsciiDigit(*p) && p - digits < kExactDigits<T>) {
        whole = whole * 10u + uint64_t(*p - '0');
        ++p;
    }
    T value = static_cast<T>(whole);
    while (IsAsciiDigit(*p)) {
        value = value * T(10) + T(*p - '0');
        ++p;
    }
    bool mantissa = p != digits;
    if (*p == '.' && (!strict || mantissa || IsAsciiDigit(p[1]))) {
        mantissa = true;
        ++p;
        T step = T(0.1);
        while (IsAsciiDigit(*p)) {
            value = value + T(*p - '0') * step;
            step = step * T(0.1);
            ++p;
        }
    }
    if (strict && !mantissa)
        return 0;
    if ((*p == 'e' || *p == 'E') &&
        (!strict || IsAsciiDigit(p[1]) || ((p[1] == '-' || p[1] == '+') && IsAsciiDigit(p[2])))) {
        ++p;
        bool negativeExponent = false;
        if (*p == '-' || *p == '+') {
            negativeExponent = *p == '-';
            ++p;
        }
        uint32_t exponent = 0;
        while (IsAsciiDigit(*p)) {
            exponent = exponent * 10u + uint32_t(*p - '0');
            ++p;
        }
        int32_t e = static_cast<int32_t>(exponent);
        if (negativeExponent)
            e = static_cast<int32_t>(0u - exponent);
        if (!skipZero || value != 0) {
            if constexpr (power == PowerPrecision::Single)
                value = value * std::pow(10.0f, static_cast<float>(e));
            else
                value = value * static_cast<T>(std::pow(10.0, static_cast<double>(e)));
        }
    }
    result = negative ? -value : value;
    return static_cast<size_t>(p - text);
}

} // namespace

size_t ParseFloat(const char* text, float& value) {
    return ParseNumber<float, PowerPrecision::Double, true>(text, value);
}

size_t ParseDouble(const char* text, double& value) {
    return ParseNumber<double, PowerPrecision::Double, true>(text, value);
}

size_t MatchFloatNumber(const char* text, float& value) {
    return ParseNumber<float, PowerPrecision::Double, true, true>(text, value);
}

size_t MatchDoubleNumber(const char* text, double& value) {
    return ParseNumber<double, PowerPrecision::Double, true, true>(text, value);
}

size_t ParseFloatAttribute(const char* text, float& value) {
    size_t n = ParseNumber<float, PowerPrecision::Single, false>(text, value);
    return n != 0 ? n : TokenLength(text);
}

size_t ParseDoubleAttribute(const char* text, double& value) {
    size_t n = ParseNumber<double, PowerPrecision::Double, false>(text, value);
    return n != 0 ? n : TokenLength(text);
}

size_t TokenLength(const char* text) {
    size_t n = 0;
    while (text[n] != '\0' && !IsValueSeparator(text[n]))
        ++n;
    return n;
}

int32_t ReadSignedInt(const char* text, size_t* consumed) {
    const char* p = text;
    bool negative = *p == '-';
    if (negative)
        ++p;
    uint32_t value = 0;
    while (IsAsciiDigit(*p)) {
        value = value * 10u + uint32_t(*p - '0');
        ++p;
    }
    if (consumed)
        *consumed = static_cast<size_t>(p - text);
    return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t ReadHexInt(const char* text, size_t* consumed) {
    // The two leading characters are the "0x" the caller has already matched.
    const char* p = text;
    for (int i = 0; i < 2 && *p != '\0'; ++i)
        ++p;
    uint32_t value = 0;
    for (;; ++p) {
        char c = *p;
        uint32_t digit;
        if (IsAsciiDigit(c))
            digit = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else
            break;
        value = value * 16u + digit;
    }
    if (consumed)
        *consumed = static_cast<size_t>(p - text);
    return static_cast<int32_t>(value);
}

double ReadDoubleText(const char* text) {
    double value = 0;
    ParseDouble(text, value);
    return value;
}

namespace {

template <typename T> size_t ReadComponentsOf(const char* text, int count, T* values) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if constexpr (sizeof(T) == sizeof(float))
            at += ParseFloat(text + at, values[i]);
        else
            at += ParseDouble(text + at, values[i]);
        at += SeparatorLength(text + at);
    }
    return at;
}

} // namespace

size_t ReadComponents(const char* text, int count, float* values) {
    return ReadComponentsOf(text, count, values);
}

size_t ReadComponents(const char* text, int count, double* values) {
    return ReadComponentsOf(text, count, values);
}

} // namespace core
