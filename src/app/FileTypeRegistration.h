#pragma once

#include <string>

namespace core {

class KeyStore;

// Makes the program a handler of its world files on the desktop: a shared-mime-info package that names
// the VRML and X3D types by their extensions, a .desktop file that opens them with the program, and the
// program as the default for the chosen family wherever the user has not chosen another program.
struct FileTypeFolders {
    // $XDG_DATA_HOME: mime/packages and applications are written below it.
    std::string dataHome;
    // $XDG_CONFIG_HOME: mimeapps.list.
    std::string configHome;
};

// The user's folders from the environment (with the XDG defaults).
FileTypeFolders UserFileTypeFolders();

// False, with `error` naming the file, when a file cannot be written; files written before stay. The
// desktop's caches are refreshed when `refreshCaches` is set and its tools are installed.
// The program's own ".ewrl" worlds are always associated, and compressed files, pictures, movies and sounds
// are offered to open with it. When `rows` is given, the rows a system registry would hold are recorded
// there too.
bool RegisterFileTypes(const FileTypeFolders& folders, const std::string& programPath, bool vrml, bool x3d,
                       bool refreshCaches, std::string& error, KeyStore* rows = nullptr);

// The Exec value that runs the program on one file, quoted as desktop files require.
std::string DesktopExecLine(const std::string& programPath);

class Registry;
// Registers the installed player program in the user's folders; false, logged and with `error` set, on
// failure.
bool RegisterPlayerFileTypes(Registry& registry, bool vrml, bool x3d, std::string& error);

inline constexpr const char* kDesktopFileName = "kelvra-player.desktop";

} // namespace core
