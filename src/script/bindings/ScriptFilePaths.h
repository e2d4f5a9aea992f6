#pragma once

#include <string>
#include <vector>

namespace core {

class NodeBase;

// Where a path named by a world's script leads. Local places are a folder the script may use (the
// world's own folder or the scripts' temporary folder) and the names below it; nothing else on the
// machine is reachable.
struct ScriptFilePath {
    enum Kind { Refused, Local, Remote };
    Kind kind = Refused;
    // Absolute, ending with '/'.
    std::string folder;
    // Plain names below the folder: never empty, hidden (a leading '.') or holding a '/'.
    std::vector<std::string> segments;
    // The http or https URL of a remote place.
    std::string url;
};

// Resolves `path` against the script's base URL; "%temp%" followed by a name leads into the scripts'
// temporary folder. A ".." segment, a hidden name (a leading '.'), an absolute path outside the folder and
// schemes other than file, http and https are refused.
ScriptFilePath ResolveScriptPath(const std::string& baseUrl, const std::string& path);

// The world file's URL of the Script node (its own scene's, else the top world's); empty without one.
std::string ScriptWorldUrl(NodeBase* scriptNode);

// The folder "%temp%" names: a folder of its own below the program's temporary folder, so that scripts
// never reach the download caches beside it. Empty when it cannot be made.
std::string ScriptTempFolder();

// Opens the folder that holds the path's last segment, walking from the base folder without following
// any link. -1 on failure.
int OpenScriptParentFolder(const ScriptFilePath& path);

// Opens the path's file with the open(2) flags, never through a link and only when it is a regular
// file (a pipe or a device could block or never end). -1 on failure.
int OpenScriptFile(const ScriptFilePath& path, int flags);

} // namespace core
