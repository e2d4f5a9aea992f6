#include "services/text/TextConversion.h"

namespace core {

namespace {

bool IsContinuation(const std::string& text, size_t index) {
    if (index >= text.size())
        return false;
    const auto byte = static_cast<unsigned char>(text[index]);
    return byte >= 0x80 && byte <= 0xBF;
}

unsigned Low6(const std::string& text, size_t index) {
    return static_cast<unsigned char>(text[index]) & 0x3Fu;
}

void AppendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

struct LeadRange {
    unsigned char firstLead;
    unsigned char lastLead;
    unsigned char secondMin;
    unsigned char secondMax;
    int further;
};

// Well-formed UTF-8 byte sequences (Unicode, table 3-7).
constexpr LeadRange kLeadRanges[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 0}, {0xE0, 0xE0, 0xA0, 0xBF, 1}, {0xE1, 0xEC, 0x80, 0xBF, 1},
    {0xED, 0xED, 0x80, 0x9F, 1}, {0xEE, 0xEF, 0x80, 0xBF, 1}, {0xF0, 0xF0, 0x90, 0xBF, 2},
    {0xF1, 0xF3, 0x80, 0xBF, 2}, {0xF4, 0xF4, 0x80, 0x8F, 2},
};

const LeadRange* FindLeadRange(unsigned char lead) {
    for (const LeadRange& range : kLeadRanges) {
        if (lead >= range.firstLead && lead <= range.lastLead)
            return &range;
    }
    return nullptr;
}

} // namespace

bool Utf8ToWide(const std::string& text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    bool ok = true;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out.push_back(static_cast<char16_t>(b0));
            i += 1;
        } else if (b0 >= 0xC0 && b0 <= 0xDF && IsContinuation(text, i + 1)) {
            out.push_back(static_cast<char16_t>(((b0 & 0x1F) << 6) | Low6(text, i + 1)));
            i += 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF && IsContinuation(text, i + 1) && IsContinuation(text, i + 2)) {
            out.push_back(
                static_cast<char16_t>(((b0 << 12) | (Low6(text, i + 1) << 6) | Low6(text, i + 2)) & 0xFFFF));
            i += 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF7 && IsContinuation(text, i + 1) && IsContinuation(text, i + 2) &&
                   IsContinuation(text, i + 3)) {
            const unsigned v = ((b0 & 0x07) << 18) | (Low6(text, i + 1) << 12) | (Low6(text, i + 2) << 6) |
                               Low6(text, i + 3);
            // Only values beyond the basic plane need a pair; an overlong U+FFFF stays one unit.
            if (v > 0xFFFF) {
                out.push_back(static_cast<char16_t>(0xD800 | (((v - 0x10000) >> 10) & 0x3FF)));
                out.push_back(static_cast<char16_t>(0xDC00 | ((v - 0x10000) & 0x3FF)));
            } else {
                out.push_back(static_cast<char16_t>(v));
            }
            i += 4;
        } else {
            out.push_back(static_cast<char16_t>(b0));
            ok = false;
            i += 1;
        }
    }
    return ok;
}

std::u16string ToWide(const std::string& text) {
    std::u16string out;
    Utf8ToWide(text, out);
    return out;
}

bool WideToUtf8(const std::u16string& text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    bool ok = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned u = text[i];
        if (u < 0xD800 || u > 0xDFFF) {
            AppendUtf8(out, u);
            continue;
        }
        const bool highWithLow =
            u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (!highWithLow) {
            // A broken pair loses only the stray surrogate, never the character after it.
            ok = false;
            continue;
        }
        const unsigned w = text[i + 1];
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (w - 0xDC00));
        ++i;
    }
    return ok;
}

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    WideToUtf8(text, out);
    return out;
}

bool ValidateUtf8(const std::string& text, size_t start, size_t& position) {
    size_t i = start;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        position = i;
        const LeadRange* range = FindLeadRange(lead);
        if (!range)
            return false;
        if (i + 1 >= text.size())
            return true;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < range->secondMin || second > range->secondMax)
            return false;
        for (int k = 0; k < range->further; ++k) {
            const size_t index = i + 2 + static_cast<size_t>(k);
            if (index >= text.size())
                return true;
            if (!IsContinuation(text, index))
                return false;
        }
        i += 2 + static_cast<size_t>(range->further);
    }
    position = text.size();
    return true;
}

} // namespace core
