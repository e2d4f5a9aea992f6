#pragma once

#include <string>

namespace core {

// Names for downloaded files by their MIME type.

// A file name for a download of that type ("image/png" gives "image.png"); an unknown type
// gives the MIME text itself, which callers must escape before using it in a path.
std::string DefaultFileNameForMimeType(const std::string& mimeType);
// Whether the extension of `fileName` fits the MIME type; an unknown type fits every name.
bool FileNameMatchesMimeType(const std::string& fileName, const std::string& mimeType);
// Every byte that may not stand in a file name as "%" and two lower-case hexadecimal digits.
std::string EscapeForFileName(const std::string& text);

} // namespace core
