#pragma once

// The floor of every text reader: each number of the text through std::from_chars, the rest stepped over.
// Answers the numbers' sum, so that nothing is skipped.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The floor of reading a file: the file read whole at its size with fread, then ScanNumbers.
inline double ReadAndScanNumbers(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<char> text(static_cast<size_t>(std::max(size, 0L)));
    const size_t read = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    return ScanNumbers(std::string_view(text.data(), read));
}

} // namespace benchsupport
