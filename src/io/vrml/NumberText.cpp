#include "io/vrml/NumberText.h"

#include "core/util/Ascii.h"
#include "io/vrml/NumberSteps.h"

#include <cmath>

namespace core {

size_t ParseFloat(const char* text, float& value) {
    return numbersteps::ParseNumber<float, numbersteps::PowerPrecision::Double, true>(text, value);
}

size_t ParseDouble(const char* text, double& value) {
    return numbersteps::ParseNumber<double, numbersteps::PowerPrecision::Double, true>(text, value);
}

size_t MatchFloatNumber(const char* text, float& value) {
    return numbersteps::ParseNumber<float, numbersteps::PowerPrecision::Double, true, true>(text, value);
}

size_t MatchDoubleNumber(const char* text, double& value) {
    return numbersteps::ParseNumber<double, numbersteps::PowerPrecision::Double, true, true>(text, value);
}

size_t ParseFloatAttribute(const char* text, float& value) {
    size_t n = numbersteps::ParseNumber<float, numbersteps::PowerPrecision::Single, false>(text, value);
    return n != 0 ? n : TokenLength(text);
}

size_t ParseDoubleAttribute(const char* text, double& value) {
    size_t n = numbersteps::ParseNumber<double, numbersteps::PowerPrecision::Double, false>(text, value);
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
