#pragma once

#include <string>

namespace core {

// The per-user folders the network layer writes into. The temporary folder is private to the user
// (mode 0700), so fixed names inside it cannot be raced by other users.
class NetFolders {
public:
    // The program's private temporary folder, ending with '/'; empty when it cannot be made safe.
    static std::string TempDirectory();
    // The cache folder that mirrors URLs: TempDirectory() + "KelvraTemp"; empty without a temporary folder.
    static std::string CacheFolder();
    // Our own URL cache, the folder downloads land in: TempDirectory() + "UrlCache"; empty likewise.
    static std::string UrlCacheFolder();
    // Escapes every byte that may not stand in a file name as %xx (lower-case hexadecimal).
    static std::string EscapeName(const std::string& text);
    // EscapeName, with "." and ".." spelled out so a name taken from outside input cannot climb.
    static std::string SafeName(const std::string& text);
    // Creates one folder with mode 0700; true when it exists as a folder afterwards (links not followed).
    static bool MakeFolder(const std::string& path);
    // True when the path names a regular file (links not followed).
    static bool IsRegularFile(const std::string& path);
    // True when the path lies in the temporary folder, where every download and every data: URL's file is
    // written: a file the network gave, not one of this machine's own.
    static bool HoldsFetchedFile(const std::string& path);
    // Writes bytes to path through a fresh temporary file in the same folder and a rename, so a link
    // or a half-written file never stands at the path. False (and nothing left behind) on failure. A durable
    // write reaches the disk before the rename. The file gets `permissions` (the owner's alone unless told).
    static bool WriteFileAtomically(const std::string& path, const std::string& bytes, bool durable = false,
                                    unsigned permissions = 0600);
};

} // namespace core
