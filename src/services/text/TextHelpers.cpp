#include "services/text/TextHelpers.h"

#include "core/util/Ascii.h"

#include <cmath>
#include <cstdint>

namespace core {

namespace {

// Exponents beyond this only give 0 or infinity in single precision.
constexpr int kExponentLimit = 100000;

} // namespace

int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string ToUpper(const std::string& text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

std::string ToLower(const std::string& text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

std::string Capitalize(const std::string& text) {
    std::string out = ToLower(text);
    if (!out.empty())
        out[0] = AsciiUpper(out[0]);
    return out;
}

int CountLeadingSeparators(const std::string& text) {
    int count = 0;
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ' && c != ',')
            break;
        ++count;
    }
    return count;
}

int ParseInt(const std::string& text, int& value) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    // Unsigned so that a long digit run wraps like a 32-bit register instead of overflowing.
    uint32_t accumulated = 0;
    while (i < text.size() && IsAsciiDigit(text[i])) {
        accumulated = accumulated * 10u + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    if (negative)
        accumulated = 0u - accumulated;
    value = static_cast<int32_t>(accumulated);
    return static_cast<int>(i);
}

int ReadFloat(const std::string& text, float& value) {
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    float result = 0.0f;
    while (i < text.size() && IsAsciiDigit(text[i])) {
        result = result * 10.0f + static_cast<float>(text[i] - '0');
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        float factor = 0.1f;
        while (i < text.size() && IsAsciiDigit(text[i])) {
            result += static_cast<float>(text[i] - '0') * factor;
            factor *= 0.1f;
            ++i;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        int exponent = 0;
        while (i < text.size() && IsAsciiDigit(text[i])) {
            if (exponent < kExponentLimit)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        result *= std::pow(10.0f, static_cast<float>(negativeExponent ? -exponent : exponent));
    }
    value = negative ? -result : result;
    return static_cast<int>(i);
}

std::string ExtensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string ExtensionBeforeGzipOf(const std::string& name) {
    const std::string extension = ExtensionOf(name);
    if (name.size() >= 3 && ToLower(extension) == "gz")
        return ExtensionOf(name.substr(0, name.size() - 3));
    return extension;
}

std::string EscapedForMessage(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

size_t Utf8SequenceLength(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    if (lead >= 0xC2 && lead < 0xE0)
        length = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace core
