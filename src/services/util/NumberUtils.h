#pragma once

#include <cstdarg>

namespace core {

bool IsFinite(double value);
bool IsNaN(double value);

inline constexpr int kFormatBufferSize = 256;
// Formats at most 255 characters plus the terminating null; -1 when the text did not fit or
// the format failed (the buffer then holds the cut text).
int FormatToBuffer(char (&buffer)[kFormatBufferSize], const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));

} // namespace core
