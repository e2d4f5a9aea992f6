#pragma once

#include <cstddef>
#include <string>

namespace core {

// UTF-8 <-> UTF-16 at the boundaries that take UTF-16 (the COM-like layer, JNI).
// Each returns false when the input was not well formed; the output is emptied first
// and still receives a best-effort conversion.
bool Utf8ToWide(const std::string& text, std::u16string& out);
std::u16string ToWide(const std::string& text);
bool WideToUtf8(const std::u16string& text, std::string& out);
std::string ToUtf8(const std::u16string& text);

// Strict UTF-8 check from `start`. `position` receives the index of the first bad lead byte,
// the lead byte of a sequence cut off by the end (still true: the caller may get more text),
// or the text's length when everything passed.
bool ValidateUtf8(const std::string& text, size_t start, size_t& position);

} // namespace core
