#include "services/util/ShellLink.h"

#include "services/net/NetFolders.h"
#include "services/text/TextConversion.h"
#include "services/util/RegularFile.h"

#include <cstdint>
#include <cstring>

namespace core {

namespace {

constexpr uint32_t kHeaderSize = 0x4C;
constexpr unsigned char kLinkClassId[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr uint32_t kHasTargetIdList = 0x1;
constexpr uint32_t kHasLinkInfo = 0x2;
constexpr uint32_t kLocalPathPresent = 0x1;
constexpr uint32_t kUnicodeOffsetsHeader = 0x24;
// Shell links are small; anything larger is not one.
constexpr size_t kMaxLinkFileSize = 1 << 20;

// Little-endian reads that fail instead of running past the end.
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes) : m_bytes(bytes) {}

    bool U16(size_t offset, uint32_t& out) const {
        if (offset > m_bytes.size() || m_bytes.size() - offset < 2)
            return false;
        out = Byte(offset) | (Byte(offset + 1) << 8);
        return true;
    }
    bool U32(size_t offset, uint32_t& out) const {
        if (offset > m_bytes.size() || m_bytes.size() - offset < 4)
            return false;
        out = Byte(offset) | (Byte(offset + 1) << 8) | (Byte(offset + 2) << 16) | (Byte(offset + 3) << 24);
        return true;
    }
    // A NUL-terminated string in the system code page, taken as Latin-1, within [offset, end).
    bool Narrow(size_t offset, size_t end, std::string& out) const {
        out.clear();
        for (size_t i = offset; i < end; ++i) {
            const uint32_t c = Byte(i);
            if (c == 0)
                return true;
            out += ToUtf8(std::u16string(1, static_cast<char16_t>(c)));
        }
        return false;
    }
    // A NUL-terminated UTF-16LE string within [offset, end).
    bool Wide(size_t offset, size_t end, std::string& out) const {
        std::u16string text;
        for (size_t i = offset; i + 1 < end; i += 2) {
            const auto unit = static_cast<char16_t>(Byte(i) | (Byte(i + 1) << 8));
            if (unit == 0) {
                out = ToUtf8(text);
                return true;
            }
            text.push_back(unit);
        }
        return false;
    }

private:
    uint32_t Byte(size_t offset) const { return static_cast<unsigned char>(m_bytes[offset]); }
    const std::string& m_bytes;
};

} // namespace

std::string ParseShellLink(const std::string& bytes) {
    const ByteReader reader(bytes);
    uint32_t headerSize = 0;
    uint32_t flags = 0;
    if (!reader.U32(0, headerSize) || headerSize != kHeaderSize || bytes.size() < kHeaderSize ||
        std::memcmp(bytes.data() + 4, kLinkClassId, sizeof(kLinkClassId)) != 0 || !reader.U32(20, flags))
        return {};
    size_t offset = kHeaderSize;
    if (flags & kHasTargetIdList) {
        uint32_t idListSize = 0;
        if (!reader.U16(offset, idListSize))
            return {};
        offset += 2 + idListSize;
    }
    if (!(flags & kHasLinkInfo))
        return {};

    uint32_t infoSize = 0, infoHeaderSize = 0, infoFlags = 0, localOffset = 0, suffixOffset = 0;
    if (!reader.U32(offset, infoSize) || !reader.U32(offset + 4, infoHeaderSize) ||
        !reader.U32(offset + 8, infoFlags) || !reader.U32(offset + 16, localOffset) ||
        !reader.U32(offset + 24, suffixOffset))
        return {};
    if (!(infoFlags & kLocalPathPresent) || offset > bytes.size() || infoSize > bytes.size() - offset)
        return {};
    const size_t end = offset + infoSize;

    std::string base, suffix;
    uint32_t wideLocalOffset = 0, wideSuffixOffset = 0;
    if (infoHeaderSize >= kUnicodeOffsetsHeader && reader.U32(offset + 28, wideLocalOffset) &&
        reader.U32(offset + 32, wideSuffixOffset) && wideLocalOffset != 0) {
        if (!reader.Wide(offset + wideLocalOffset, end, base))
            return {};
        if (wideSuffixOffset != 0 && !reader.Wide(offset + wideSuffixOffset, end, suffix))
            return {};
        return base + suffix;
    }
    if (!reader.Narrow(offset + localOffset, end, base) || !reader.Narrow(offset + suffixOffset, end, suffix))
        return {};
    return base + suffix;
}

std::string FollowShellLinks(const std::string& path) {
    // A chain longer than this loops back on itself.
    constexpr int kMaxHops = 16;
    auto isLink = [](const std::string& name) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".lnk") == 0;
    };
    std::string target = path;
    for (int hop = 0; isLink(target); ++hop) {
        if (hop == kMaxHops)
            return {};
        target = ResolveShellLink(target);
    }
    return target;
}

std::string ResolveShellLink(const std::string& path) {
    // A shortcut the network gave would lead remote content to this machine's files.
    if (NetFolders::HoldsFetchedFile(path))
        return {};
    std::string bytes;
    const RegularFile::Status status = RegularFile::Read(path, kMaxLinkFileSize, bytes);
    if (status != RegularFile::Status::Read && status != RegularFile::Status::TooLarge)
        return {};
    return ParseShellLink(bytes);
}

} // namespace core
