#include "services/media/MimeFileNames.h"

#include "services/text/TextHelpers.h"

#include <initializer_list>

namespace core {

namespace {

struct NameRow {
    const char* mimeType;
    const char* fileName;
};

constexpr NameRow kDefaultNames[] = {
    {"image/jpeg", "image.jpg"},     {"image/gif", "image.gif"},     {"image/png", "image.png"},
    {"audio/wav", "sound.wav"},      {"video/avi", "movie.avi"},     {"model/vrml", "model.wrl"},
    {"x-world/x-vrml", "model.wrl"}, {"model/x3d+xml", "model.x3d"}, {"model/x3d+vrml", "model.x3dv"},
};

struct MimeExtensionRow {
    const char* mimeType;
    std::initializer_list<const char*> extensions;
};

const MimeExtensionRow kExactExtensions[] = {
    {"image/jpeg", {"JPG", "JPEG"}}, {"image/gif", {"GIF"}}, {"image/png", {"PNG"}},
    {"audio/wav", {"WAV"}},          {"video/avi", {"AVI"}},
};
constexpr std::initializer_list<const char*> kVrmlExtensions = {"WRL",  "WRZ",  "EWRL",
                                                                "VRML", "X3DV", "X3DVZ"};
constexpr std::initializer_list<const char*> kX3dExtensions = {"X3D", "X3DZ", "X3DV", "X3DVZ"};

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool IsOneOfExtensions(const std::string& extension, std::initializer_list<const char*> extensions) {
    for (const char* candidate : extensions) {
        if (extension == candidate)
            return true;
    }
    return false;
}

bool KeptInFileName(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || c == '~')
        return true;
    if (c < '!' || c > '_')
        return false;
    switch (c) {
    case '"':
    case '%':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '^':
        return false;
    default:
        return true;
    }
}

} // namespace

std::string DefaultFileNameForMimeType(const std::string& mimeType) {
    for (const NameRow& row : kDefaultNames) {
        if (mimeType == row.mimeType)
            return row.fileName;
    }
    if (Contains(mimeType, "vrml"))
        return "model.wrl";
    if (Contains(mimeType, "x3d"))
        return "model.x3d";
    return mimeType;
}

bool FileNameMatchesMimeType(const std::string& fileName, const std::string& mimeType) {
    const size_t dot = fileName.rfind('.');
    const std::string extension =
        dot == std::string::npos ? std::string() : ToUpper(fileName.substr(dot + 1));
    for (const MimeExtensionRow& row : kExactExtensions) {
        if (mimeType == row.mimeType)
            return IsOneOfExtensions(extension, row.extensions);
    }
    if (Contains(mimeType, "vrml"))
        return IsOneOfExtensions(extension, kVrmlExtensions);
    if (Contains(mimeType, "x3d"))
        return IsOneOfExtensions(extension, kX3dExtensions);
    return true;
}

std::string EscapeForFileName(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptInFileName(byte)) {
            out.push_back(c);
            continue;
        }
        out.push_back('%');
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 15]);
    }
    return out;
}

} // namespace core
