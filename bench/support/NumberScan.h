#pragma once

// The floor of every text reader: each number of the text through std::from_chars, the rest stepped over.
// Answers the numbers' sum, so that nothing is skipped.

#include <charconv>
#include <string_view>
#include <system_error>

namespace benchsupport {

inline double ScanNumbers(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    double sum = 0;
    while (p < end) {
        const char c = *p;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            float value = 0;
            const std::from_chars_result result = std::from_chars(p, end, value);
            if (result.ec == std::errc()) {
                sum += value;
                p = result.ptr;
                continue;
            }
        }
        ++p;
    }
    return sum;
}

} // namespace benchsupport
