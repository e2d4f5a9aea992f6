#pragma once

#include <iosfwd>
#include <string>

class TiXmlElement;

namespace core {

class Key;
class Registry;

// Line end of the options file, written explicitly so the file is byte-identical on every system.
inline constexpr const char* kOptionsLineEnd = "\r\n";

// Replaces & < > and " by their XML character references.
std::string EscapeXml(const std::string& text);

// "true" or "false" in any case; `out` is untouched otherwise.
bool ParseBool(const std::string& text, bool& out);

// Merges the file's entries into the registry's "config" key. False after an open or parse
// error, which is logged as a warning; nothing is merged then.
bool ReadOptionsFile(const std::string& path, Registry& registry);

// Merges the entries and Key elements below `element` into `key`, by kind: Bool, Char, Int,
// Float, String, then the nested keys.
void ReadOptionsKey(const TiXmlElement& element, Key& key);

// The whole file for the tree below `config` (null writes an empty root element).
void WriteOptionsText(std::ostream& out, const Key* config);

} // namespace core
