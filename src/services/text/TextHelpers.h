#pragma once

#include <string>

namespace core {

// Small text helpers shared across the engine. Case operations map ASCII letters only.

// -1, 0 or 1, comparing the upper-cased byte codes; a prefix sorts first.
int CompareNoCase(const std::string& a, const std::string& b);
std::string ToUpper(const std::string& text);
std::string ToLower(const std::string& text);
// First character upper case, the rest lower case.
std::string Capitalize(const std::string& text);
// The text after the last '.', or the whole text when it has none.
std::string ExtensionOf(const std::string& name);
// The extension of a name with a trailing ".gz" dropped first: "a.x3d.gz" gives "x3d".
std::string ExtensionBeforeGzipOf(const std::string& name);
// The text with every byte outside printable ASCII written as \xNN, and '"' and '\' as \" and \\,
// so that a message can quote bytes read from a file.
std::string EscapedForMessage(const std::string& text);
// The length of the UTF-8 sequence that starts at `at`, or 0 when none starts there.
size_t Utf8SequenceLength(const std::string& text, size_t at);
// Number of leading tabs, line ends, blanks and commas.
int CountLeadingSeparators(const std::string& text);
// An optional '-' then decimal digits; answers the number of characters read.
int ParseInt(const std::string& text, int& value);
// A decimal number with optional fraction and exponent; answers the number of characters read.
int ReadFloat(const std::string& text, float& value);

} // namespace core
