#include "PageAddress.h"

namespace control {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// "file:///p" and "file://localhost/p" name the local path "/p"; any other file URL stays a URL.
std::string LocalPathOfFileUrl(const std::string& url) {
    std::string rest = url.substr(5);
    if (rest.rfind("//", 0) == 0) {
        rest.erase(0, 2);
        if (StartsWithNoCase(rest, "localhost/"))
            rest.erase(0, 9);
        else if (rest.empty() || rest[0] != '/')
            return url;
    }
    return rest;
}

} // namespace

std::string PageDirectoryOf(const std::string& pageUrl) {
    std::string address = pageUrl.substr(0, pageUrl.find('#'));
    address = address.substr(0, address.find('?'));
    if (address.empty())
        return address;
    if (StartsWithNoCase(address, "file:"))
        address = LocalPathOfFileUrl(address);
    const size_t marker = address.find("://");
    const size_t pathStart = marker == std::string::npos ? 0 : address.find_first_of("/\\", marker + 3);
    if (pathStart == std::string::npos)
        return address + "/";
    const size_t last = address.find_last_of("/\\");
    if (last == std::string::npos || last < pathStart)
        return std::string();
    // The root folder keeps its separator.
    return address.substr(0, last == pathStart ? last + 1 : last);
}

} // namespace control
