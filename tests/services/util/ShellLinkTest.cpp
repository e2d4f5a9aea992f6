#include "services/util/ShellLink.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

namespace core {
namespace {

void PutU16(std::string& bytes, uint32_t value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutU32(std::string& bytes, uint32_t value) {
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}

std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text)
        PutU16(bytes, unit);
    PutU16(bytes, 0);
    return bytes;
}

struct LinkParts {
    bool idList = false;
    bool linkInfo = true;
    bool localFlag = true;
    std::string base = "C:\\Worlds\\";
    std::string suffix = "scene.wrl";
    std::u16string wideBase; // empty: no Unicode offsets
    std::u16string wideSuffix;
    bool badClassId = false;
};

// Builds a shell-link file: header, optional id list, link-information block.
std::string BuildLink(const LinkParts& parts) {
    std::string bytes;
    PutU32(bytes, 0x4C);
    const unsigned char classId[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    bytes.append(reinterpret_cast<const char*>(classId), 16);
    if (parts.badClassId)
        bytes[5] = 0x15;
    PutU32(bytes, (parts.idList ? 0x1u : 0u) | (parts.linkInfo ? 0x2u : 0u) | 0x80u);
    bytes.resize(0x4C, '\0');
    if (parts.idList) {
        PutU16(bytes, 6);
        bytes.append("\x04\x00\xAA\xBB\x00\x00", 6);
    }
    if (!parts.linkInfo)
        return bytes;
    const bool wide = !parts.wideBase.empty();
    const uint32_t headerSize = wide ? 0x24 : 0x1C;
    std::string strings;
    const uint32_t localOffset = headerSize;
    strings += parts.base + '\0';
    const uint32_t suffixOffset = headerSize + static_cast<uint32_t>(strings.size());
    strings += parts.suffix + '\0';
    uint32_t wideBaseOffset = 0, wideSuffixOffset = 0;
    if (wide) {
        wideBaseOffset = headerSize + static_cast<uint32_t>(strings.size());
        strings += Utf16Le(parts.wideBase);
        wideSuffixOffset = headerSize + static_cast<uint32_t>(strings.size());
        strings += Utf16Le(parts.wideSuffix);
    }
    std::string info;
    PutU32(info, headerSize + static_cast<uint32_t>(strings.size()));
    PutU32(info, headerSize);
    PutU32(info, parts.localFlag ? 1 : 2);
    PutU32(info, 0); // volume id offset
    PutU32(info, localOffset);
    PutU32(info, 0); // network offset
    PutU32(info, suffixOffset);
    if (wide) {
        PutU32(info, wideBaseOffset);
        PutU32(info, wideSuffixOffset);
    }
    return bytes + info + strings;
}

TEST(ShellLinkTest, ReadsTheLocalPath) {
    LinkParts narrow;
    LinkParts withIdList;
    withIdList.idList = true;
    LinkParts latin1;
    latin1.base = "C:\\Caf\xE9\\";
    LinkParts wide;
    wide.wideBase = u"/home/u/\u00E9t\u00E9/";
    wide.wideSuffix = u"a.wrl";
    struct Case {
        const char* name;
        LinkParts parts;
        std::string target;
    } const cases[] = {
        {"narrow", narrow, "C:\\Worlds\\scene.wrl"},
        {"id list skipped", withIdList, "C:\\Worlds\\scene.wrl"},
        {"code page text", latin1, "C:\\Caf\xC3\xA9\\scene.wrl"},
        {"unicode preferred", wide, "/home/u/\xC3\xA9t\xC3\xA9/a.wrl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseShellLink(BuildLink(c.parts)), c.target) << c.name;
}

TEST(ShellLinkTest, AnythingElseGivesAnEmptyTarget) {
    LinkParts noInfo;
    noInfo.linkInfo = false;
    LinkParts network;
    network.localFlag = false;
    LinkParts badClass;
    badClass.badClassId = true;
    const std::string good = BuildLink(LinkParts{});
    std::string unterminated = good;
    unterminated.back() = 'x'; // the suffix loses its terminator inside the block
    std::string oversized = good;
    oversized[0x4C] = '\x7F'; // block size beyond the file
    const std::string cases[] = {
        "",
        "not a link",
        BuildLink(noInfo),
        BuildLink(network),
        BuildLink(badClass),
        good.substr(0, 0x50),
        oversized,
        unterminated,
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(ParseShellLink(bytes), "");
    // Every prefix of a good file parses safely.
    for (size_t length = 0; length < good.size(); ++length)
        ParseShellLink(good.substr(0, length));
}

TEST(ShellLinkTest, ResolvesAFile) {
    test::TempFolder folder;
    LinkParts parts;
    parts.wideBase = u"/srv/worlds/";
    parts.wideSuffix = u"intro.wrl";
    std::ofstream(folder / "intro.lnk", std::ios::binary) << BuildLink(parts);
    EXPECT_EQ(ResolveShellLink(folder / "intro.lnk"), "/srv/worlds/intro.wrl");
    EXPECT_EQ(ResolveShellLink(folder / "missing.lnk"), "");
}

} // namespace
} // namespace core
