#pragma once

#include <cstdint>
#include <string>

namespace core::test {

// Builds shell-link files: header, optional id list and a link-information block.
inline void PutU16(std::string& bytes, uint32_t value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void PutU32(std::string& bytes, uint32_t value) {
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}

inline std::string Utf16Le(const std::u16string& text) {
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

inline std::string BuildLink(const LinkParts& parts) {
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

} // namespace core::test
