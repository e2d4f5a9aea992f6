#pragma once

// The digit steps behind the number readers of NumberText.h, for the readers there and for the VRML
// lexer's list loop, which inlines them.

#include "core/util/Ascii.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace core::numbersteps {

enum class PowerPrecision { Double, Single };

// Leading digits whose running value T holds exactly: summing them in an integer gives the same value
// as the digit steps in T, with a shorter chain of dependent operations.
template <typename T> constexpr int kExactDigits = sizeof(T) == sizeof(float) ? 7 : 15;

// The digit steps shared by every number reader; T is the precision of value and step. With strict
// the text must hold a mantissa (else 0 is answered) and an exponent is taken only with its digits;
// the value is the same either way.
template <typename T, PowerPrecision power, bool skipZero, bool strict = false>
inline size_t ParseNumber(const char* text, T& result) {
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

} // namespace core::numbersteps
