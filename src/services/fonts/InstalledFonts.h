#pragma once

#include <string>
#include <vector>

namespace core {

// Every folder that holds installed fonts, configured folders first.
std::vector<std::string> GetFontFolders();
// The file name (without folder) of the installed font for a face name; a face that is not installed
// resolves to the font the system substitutes for it ("Arial" to a metric-compatible face). Empty when
// no installed font stands for the face.
std::string FindFontFileName(const std::string& faceName);
std::string GetDefaultFontFileName();

int CharsetFromName(const std::string& name);
int WeightFromStyle(const std::string& style);
bool IsItalicStyle(const std::string& style);
int FamilyClassFromName(const std::string& name);

// The full path of the installed font closest to the family (a face name, a generic word or empty),
// the style and the character set; empty when none fits.
std::string FindFontByStyle(const std::string& family, const std::string& style,
                            const std::string& charsetName);
// A family entry that names a font file (.ttf, .ttc, .otf, or no extension for .ttf): its path in the
// search folder or one of the font folders; empty when it is not there.
std::string ResolveFontFile(const std::string& family, const std::string& searchFolder,
                            const std::vector<std::string>& fontFolders);
// The font file for a FontStyle's family list, style and language; empty when nothing matches.
std::string FindFontFile(const std::vector<std::string>& families, const std::string& style,
                         const std::string& charsetName, const std::string& searchFolder,
                         const std::vector<std::string>& fontFolders);

} // namespace core
