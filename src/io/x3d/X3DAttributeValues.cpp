#include "io/x3d/X3DAttributeValues.h"

#include "core/fields/PixelImage.h"
#include "core/util/Ascii.h"
#include "io/vrml/NumberSteps.h"
#include "io/vrml/NumberText.h"

#include <algorithm>
#include <cstring>

namespace core {

namespace {

const char* SkipSeparators(const char* text) {
    return text + SeparatorLength(text);
}

bool StartsWithTrue(const char* text) {
    return std::strncmp(text, "true", 4) == 0 || std::strncmp(text, "TRUE", 4) == 0;
}


// ParseFloatAttribute and ParseDoubleAttribute, inlined into the list loops.
template <class T> size_t ParseAttribute(const char* text, T& value) {
    constexpr auto kPower =
        sizeof(T) == sizeof(float) ? numbersteps::PowerPrecision::Single : numbersteps::PowerPrecision::Double;
    const size_t n = numbersteps::ParseNumber<T, kPower, false>(text, value);
    return n != 0 ? n : TokenLength(text);
}

template <class T> void ReadNumbers(const char* text, int count, T* values) {
    const char* p = SkipSeparators(text);
    for (int i = 0; i < count; ++i) {
        values[i] = 0;
        if (*p == '\0')
            continue;
        p += ParseAttribute(p, values[i]);
        p = SkipSeparators(p);
    }
}

// Room for the values of a list's text: one a separator, as lists are written, and never more than half
// the length (every number but the last takes a separator after it). A text that holds more (numbers run
// together) grows the list as it is read; one with far fewer is trimmed after.
size_t ListRoom(const char* p) {
    const size_t length = std::strlen(p);
    size_t separators = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        separators += static_cast<size_t>((c == ' ') | (c == ',') | (c == '\n') | (c == '\r') | (c == '\t'));
    }
    return std::min(separators, length / 2) + 1;
}

template <class T> void TrimRoom(std::vector<T>& values) {
    if (values.capacity() - values.size() > values.size() / 4 + 64)
        values.shrink_to_fit();
}

template <class T> void ReadNumberList(const char* text, int group, std::vector<T>& values) {
    values.clear();
    const char* p = SkipSeparators(text);
    values.reserve(ListRoom(p) + static_cast<size_t>(group));
    int inGroup = 0;
    while (*p != '\0') {
        T value = 0;
        const size_t used = ParseAttribute(p, value);
        values.push_back(value);
        inGroup = (inGroup + 1) % group;
        // A character the number readers neither take nor skip would stall the loop: step over it.
        p += used ? used : 1;
        p = SkipSeparators(p);
    }
    if (inGroup != 0)
        values.resize(values.size() + static_cast<size_t>(group - inGroup), T(0));
    TrimRoom(values);
}

// An optional '-' and decimal digits; answers the characters taken.
size_t ReadDecimal(const char* text, int32_t& value) {
    size_t n = 0;
    const bool negative = text[0] == '-';
    if (negative)
        ++n;
    uint32_t magnitude = 0;
    while (IsAsciiDigit(text[n]))
        magnitude = magnitude * 10u + static_cast<uint32_t>(text[n++] - '0');
    value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return n;
}

// ReadDecimal with up to eight leading digits converted at once, where eight bytes can be read before end.
size_t ReadDecimalWithin(const char* text, const char* end, int32_t& value) {
    const bool negative = text[0] == '-';
    const char* q = negative ? text + 1 : text;
    if (end - q < 8 || !IsAsciiDigit(*q))
        return ReadDecimal(text, value);
    uint32_t magnitude = 0;
    const int count = ReadUpToEightDigits(q, magnitude);
    q += count;
    // Further digits wrap, as ReadDecimal's do.
    while (IsAsciiDigit(*q))
        magnitude = magnitude * 10u + static_cast<uint32_t>(*q++ - '0');
    value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return static_cast<size_t>(q - text);
}

} // namespace

bool X3DAttributeValues::ReadBool(const char* text) {
    return StartsWithTrue(SkipSeparators(text));
}

int32_t X3DAttributeValues::ReadInt(const char* text) {
    int32_t value = 0;
    ReadDecimal(SkipSeparators(text), value);
    return value;
}

void X3DAttributeValues::ReadFloats(const char* text, int count, float* values) {
    ReadNumbers(text, count, values);
}

void X3DAttributeValues::ReadDoubles(const char* text, int count, double* values) {
    ReadNumbers(text, count, values);
}

void X3DAttributeValues::ReadFloatList(const char* text, int group, std::vector<float>& values) {
    ReadNumberList(text, group, values);
}

void X3DAttributeValues::ReadDoubleList(const char* text, int group, std::vector<double>& values) {
    ReadNumberList(text, group, values);
}

void X3DAttributeValues::ReadBoolList(const char* text, std::vector<bool>& values) {
    values.clear();
    const char* p = SkipSeparators(text);
    while (*p != '\0') {
        values.push_back(StartsWithTrue(p));
        const size_t length = TokenLength(p);
        p += length ? length : 1;
        p = SkipSeparators(p);
    }
}

void X3DAttributeValues::ReadIntList(const char* text, std::vector<int32_t>& values) {
    values.clear();
    const char* p = SkipSeparators(text);
    const char* const end = p + std::strlen(p);
    values.reserve(ListRoom(p));
    while (*p != '\0') {
        int32_t value = 0;
        const bool number = IsAsciiDigit(p[0]) || (p[0] == '-' && IsAsciiDigit(p[1]));
        size_t used = 0;
        if (number) {
            used = ReadDecimalWithin(p, end, value);
        } else {
            used = TokenLength(p);
            value = 0;
        }
        values.push_back(value);
        p += used ? used : 1;
        p = SkipSeparators(p);
    }
    TrimRoom(values);
}

void X3DAttributeValues::ReadStringList(const char* text, std::vector<std::string>& values) {
    values.clear();
    const char* p = SkipSeparators(text);
    if (*p != '"') {
        values.emplace_back(text);
        return;
    }
    // Inside an element \" stands for a quote and \\ for a backslash; any other backslash stays.
    while (*p == '"') {
        std::string value;
        for (++p; *p != '\0' && *p != '"'; ++p) {
            if (*p == '\\' && (p[1] == '"' || p[1] == '\\'))
                ++p;
            value += *p;
        }
        values.push_back(std::move(value));
        if (*p == '"')
            ++p;
        p = SkipSeparators(p);
    }
}

bool X3DAttributeValues::ReadImage(const char* text, PixelImage& image) {
    int32_t header[3] = {0, 0, 0};
    const char* p = SkipSeparators(text);
    for (int32_t& value : header) {
        p += ReadDecimal(p, value);
        p = SkipSeparators(p);
    }
    const int64_t width = header[0];
    const int64_t height = header[1];
    if (width < 0 || height < 0 || header[2] < 0 || header[2] > 4)
        return false;
    const int64_t count = width * height;
    if (count > kMaxImagePixels)
        return false;
    image.SetWidth(header[0]);
    image.SetHeight(header[1]);
    image.SetComponents(header[2]);
    image.Resize(static_cast<size_t>(count));
    for (size_t index = 0; *p != '\0' && index < static_cast<size_t>(count); ++index) {
        int32_t value = 0;
        size_t used = 0;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            value = ReadHexInt(p, &used);
        } else {
            used = ReadDecimal(p, value);
        }
        image.SetPixel(index, value);
        if (used == 0)
            used = TokenLength(p);
        p += used ? used : 1;
        p = SkipSeparators(p);
    }
    return true;
}

} // namespace core
