#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace core {

// File streams and stdio files opened by UTF-8 paths; a failed open sets the stream's fail state.
void OpenInputFileStream(std::ifstream& stream, const std::string& path, std::ios::openmode mode);
void OpenOutputFileStream(std::ofstream& stream, const std::string& path, std::ios::openmode mode);
// Null on failure.
FILE* OpenFileUtf8(const std::string& path, const std::string& mode);

// Modification time (seconds since 1970) and size cut to its low 32 bits; false, outputs untouched,
// when the file cannot be examined.
bool StatFile(const std::string& path, double& modificationTime, int32_t& size);

// Creates one folder; true whether or not it was created (an existing folder is the usual case).
bool CreateDirectoryUtf8(const std::string& path);
// Creates base/segment1, base/segment1/segment2, ... in turn.
bool CreateDirectories(const std::string& base, const std::vector<std::string>& segments);
// Removes an empty folder.
bool RemoveDirectoryUtf8(const std::string& path);

// The process's current folder, or empty on failure.
std::string GetCurrentFolder();
// The folder of the running program's executable with its trailing '/', or empty.
std::string GetModuleDirectory();
// Up to and including the last '/' or '\' of a path; empty when it has none.
std::string DirectoryOfPath(const std::string& path);
// The program's private temporary folder ($XDG_CACHE_HOME/Kelvra, mode 0700) with a trailing '/';
// empty when it cannot be made safe (not a folder, or not owned by the user).
std::string GetTempDirectory();
// The user's configuration folder ($XDG_CONFIG_HOME, default ~/.config), without a trailing '/'.
std::string GetUserAppDataFolder();
// The user's data folder ($XDG_DATA_HOME, default ~/.local/share), without a trailing '/'.
std::string GetUserDataFolder();

// Position of the last character of `text` that is in `characters`; -1 when none is.
int FindLastOf(const std::string& text, const std::string& characters);

} // namespace core
