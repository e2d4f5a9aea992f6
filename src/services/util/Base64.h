#pragma once

#include <string>

namespace core {

// RFC 4648 Base64 without line breaks; the output length is ((n + 2) / 3) * 4.
std::string Base64Encode(const std::string& bytes);
// Skips line-break characters (codes 7 to 13) and blanks; characters outside the alphabet
// are not reported and carry no bits. A short last group yields one byte fewer than its characters.
std::string Base64Decode(const std::string& text);

} // namespace core
