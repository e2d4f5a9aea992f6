#include "services/util/Base64.h"

#include <array>
#include <cstdint>

namespace core {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xFF;
constexpr uint8_t kPad = 0xFE;

// Built at compile time, so concurrent first use needs no guard.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kInvalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    table['='] = kPad;
    return table;
}

constexpr std::array<uint8_t, 256> kDecodeTable = MakeDecodeTable();

uint32_t SextetOf(char c) {
    const uint8_t value = kDecodeTable[static_cast<unsigned char>(c)];
    return value < 64 ? value : 0;
}

bool IsSkipped(char c) {
    return (c >= 7 && c <= 13) || c == ' ';
}

} // namespace

std::string Base64Encode(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (static_cast<uint8_t>(bytes[i]) << 16) |
                               (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
        out.push_back(kAlphabet[(group >> 18) & 0x3F]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(kAlphabet[(group >> 6) & 0x3F]);
        out.push_back(kAlphabet[group & 0x3F]);
    }
    const size_t rest = bytes.size() - i;
    if (rest == 0)
        return out;
    uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (rest == 2)
        group |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    out.push_back('=');
    return out;
}

std::string Base64Decode(const std::string& text) {
    std::string chars;
    chars.reserve(text.size());
    for (char c : text) {
        if (!IsSkipped(c))
            chars.push_back(c);
    }
    std::string out;
    out.reserve(chars.size() / 4 * 3 + 3);
    for (size_t i = 0; i < chars.size(); i += 4) {
        const size_t count = chars.size() - i < 4 ? chars.size() - i : 4;
        uint32_t group = 0;
        size_t carried = 0;
        for (size_t k = 0; k < 4; ++k) {
            group <<= 6;
            if (k < count && chars[i + k] != '=') {
                group |= SextetOf(chars[i + k]);
                if (k == carried)
                    ++carried;
            }
        }
        size_t bytes = 3;
        if (count == 4) {
            if (chars[i + 3] == '=')
                bytes = chars[i + 2] == '=' ? 1 : 2;
        } else {
            bytes = carried > 0 ? carried - 1 : 0;
        }
        const char decoded[3] = {static_cast<char>((group >> 16) & 0xFF),
                                 static_cast<char>((group >> 8) & 0xFF), static_cast<char>(group & 0xFF)};
        out.append(decoded, bytes);
    }
    return out;
}

} // namespace core
