#include "services/media/MimeFileNames.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(MimeFileNamesTest, DefaultFileNameForMimeType) {
    const std::pair<const char*, const char*> cases[] = {
        {"image/jpeg", "image.jpg"},      {"image/gif", "image.gif"},
        {"image/png", "image.png"},       {"audio/wav", "sound.wav"},
        {"video/avi", "movie.avi"},       {"model/vrml", "model.wrl"},
        {"x-world/x-vrml", "model.wrl"},  {"model/x3d+xml", "model.x3d"},
        {"model/x3d+vrml", "model.x3dv"}, {"application/vrml-x", "model.wrl"},
        {"model/x3d", "model.x3d"},       {"text/plain", "text/plain"},
        {"IMAGE/PNG", "IMAGE/PNG"},       {"x-vrml-and-x3d", "model.wrl"},
    };
    for (const auto& [mime, name] : cases)
        EXPECT_EQ(DefaultFileNameForMimeType(mime), name) << mime;
}

TEST(MimeFileNamesTest, FileNameMatchesMimeType) {
    struct Case {
        const char* name;
        const char* mime;
        bool fits;
    } const cases[] = {
        {"photo.JpG", "image/jpeg", true},  {"photo.jpeg", "image/jpeg", true},
        {"photo.png", "image/jpeg", false}, {"noextension", "image/png", false},
        {"a.b.png", "image/png", true},     {"page.anything", "text/html", true},
        {"noextension", "text/html", true}, {"w.wrz", "model/vrml", true},
        {"w.x3dv", "model/vrml", true},     {"w.x3d", "model/vrml", false},
        {"w.x3d", "model/x3d+xml", true},   {"w.wrl", "model/x3d+xml", false},
        {"s.WAV", "audio/wav", true},       {"m.avi", "video/avi", true},
        {"g.gif", "image/gif", true},       {"w.x3dvz", "x-vrml-and-x3d", true},
        {"w.x3d", "x-vrml-and-x3d", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileNameMatchesMimeType(c.name, c.mime), c.fits) << c.name << " " << c.mime;
}

TEST(MimeFileNamesTest, EscapeForFileName) {
    const std::pair<std::string, std::string> cases[] = {
        {" ", "%20"},
        {"\n", "%0a"},
        {"\xE9", "%e9"},
        {"abcXYZ019-_.~", "abcXYZ019-_.~"},
        {"!#$&'()+,;=@", "!#$&'()+,;=@"},
        {"\"%*/:<>?[\\]^`{|}", "%22%25%2a%2f%3a%3c%3e%3f%5b%5c%5d%5e%60%7b%7c%7d"},
        {std::string("\0\x7F", 2), "%00%7f"},
        {"../x", "..%2fx"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeForFileName(text), escaped) << testing::PrintToString(text);
}

} // namespace
} // namespace core
