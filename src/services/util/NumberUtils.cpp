#include "services/util/NumberUtils.h"

#include <cmath>
#include <cstdio>

namespace core {

bool IsFinite(double value) {
    return std::isfinite(value);
}

bool IsNaN(double value) {
    return std::isnan(value);
}

int FormatToBuffer(char (&buffer)[kFormatBufferSize], const char* format, va_list arguments) {
    const int count = std::vsnprintf(buffer, kFormatBufferSize, format, arguments);
    if (count < 0) {
        buffer[0] = '\0';
        return -1;
    }
    if (count >= kFormatBufferSize)
        return -1;
    return count;
}

} // namespace core
