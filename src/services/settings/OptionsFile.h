#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace core {

class Key;
class Registry;

// Line end of the options file, written explicitly so the file is byte-identical on every system.
inline constexpr const char* kOptionsLineEnd = "\r\n";

// Replaces & < > and " by their XML character references.
std::string EscapeXml(const std::string& text);

// "true" or "false" in any case; `out` is untouched otherwise.
bool ParseBool(const std::string& text, bool& out);

// Merges the file's entries into the registry's "config" key, by kind within each key: Bool, Char,
// Int, Float, String, then the nested keys. False after an open or parse error, which is logged as a
// warning; nothing is merged then. Only a regular file of at most kMaxOptionsFileBytes, nested no deeper
// than the XML readers allow, is parsed; entries that would lie deeper than Key::kMaxDepth are left out
// with one warning.
bool ReadOptionsFile(const std::string& path, Registry& registry);

// Far more than the settings the player writes.
inline constexpr size_t kMaxOptionsFileBytes = size_t(64) << 20;

// The whole file for the tree below `config` (null writes an empty root element).
void WriteOptionsText(std::ostream& out, const Key* config);

} // namespace core
