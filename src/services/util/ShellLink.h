#pragma once

#include <string>

namespace core {

// The local target path stored in a ".lnk" shell-link file (UTF-8), read from the file's
// link-information block; empty when the file is not a shell link or names no local path, and for a
// shortcut that came from the network (a download or a data: URL): only this machine's own shortcuts
// lead to its files.
std::string ResolveShellLink(const std::string& path);
// The same from the file's bytes.
std::string ParseShellLink(const std::string& bytes);
// The path itself when it does not end in ".lnk" (and is longer than that); else the end of the chain
// of shortcuts it starts, or empty when a shortcut cannot be read or the chain does not end.
std::string FollowShellLinks(const std::string& path);

} // namespace core
