/*
 * Reads the text of X3D attributes into numbers, booleans, strings and images. The readers share
 * one pattern: skip separators, take a value, skip separators again, until the terminating zero or
 * the wanted count. Malformed numbers become 0 instead of ending the list, and loops that run to
 * the end of the text step over at least one character per round. Float and double lists are read
 * in runs through ReadNumberRun. Texts must be zero-terminated, as reading stops only there.
 */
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

// Only the first four characters count, in all lower or all upper case: "True" is no match, while
// "trueish" is.
bool StartsWithTrue(const char* text) {
    return std::strncmp(text, "true", 4) == 0 || std::strncmp(text, "TRUE", 4) == 0;
}


// ParseFloatAttribute and ParseDoubleAttribute, inlined into the list loops.
template <class T> size_t ParseAttribute(const char* text, T& value) {
    constexpr auto kPower =
        sizeof(T) == sizeof(float) ? numbersteps::PowerPrecision::Single : numbersteps::PowerPrecision::Double;
    const size_t n = numbersteps::ParseNumber<T, kPower, false>(text, value);
    // No characters taken means no number, so the whole token is passed over and the caller goes
    // on at the next one.
    return n != 0 ? n : TokenLength(text);
}

// Fills exactly count values: "1 2" read with count 3 gives 1, 2, 0. The array must have room for
// them all.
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

template <class T> void TrimRoom(std::vector<T>& values) {
    // Shrinking usually copies the whole list, so spare room of up to a quarter of the size plus
    // 64 is kept. With 1000 values a capacity of 1314 stays, and 1315 is trimmed.
    if (values.capacity() - values.size() > values.size() / 4 + 64)
        values.shrink_to_fit();
}

bool IsListSeparator(unsigned char c) {
    // Single | operators compare without short-circuit branches, which suits the
    // character-by-character count in ListRoom.
    return (c == ' ') | (c == ',') | (c == '\n') | (c == '\r') | (c == '\t');
}

// Moves text on to the first unread value, so that the next call continues there. Fewer values
// than count mean that the text has ended: "1 2 3" with count 2 gives 2 values, then 1.
template <class T> size_t ReadNumberRun(const char*& text, size_t count, T* values) {
    const char* p = SkipSeparators(text);
    size_t read = 0;
    for (; read < count && *p != '\0'; ++read) {
        T value = 0;
        const size_t used = ParseAttribute(p, value);
        values[read] = value;
        // A character the number readers neither take nor skip would stall the loop: step over it.
        p += used ? used : 1;
        p = SkipSeparators(p);
    }
    text = p;
    return read;
}

// Read a run at a time, so that the list's text is told how far it is read between runs.
constexpr size_t kRunValues = 1024;
// Progress is told only between runs, so its interval must be a whole number of runs; a remainder
// would be lost in the division and the reports would come too often.
static_assert(X3DAttributeValues::kProgressValues % kRunValues == 0);

// The list is padded with zeros to whole groups, so group must be at least 1.
template <class T>
void ReadNumberList(const char* text, int group, std::vector<T>& values,
                    const X3DAttributeValues::ListProgress& progress) {
    values.clear();
    const char* p = SkipSeparators(text);
    values.reserve(X3DAttributeValues::ListRoom(p) + static_cast<size_t>(group));
    T run[kRunValues];
    // A short run ends the list. A list of exactly 1024 numbers therefore takes a second run,
    // which reads none.
    for (size_t runs = 1;; ++runs) {
        const size_t read = ReadNumberRun(p, kRunValues, run);
        values.insert(values.end(), run, run + read);
        if (read < kRunValues)
            break;
        if (progress && runs % (X3DAttributeValues::kProgressValues / kRunValues) == 0)
            progress(p);
    }
    // Rounds up to whole groups: 7 values in groups of 3 give (7 + 2) / 3 = 3 groups, so two zeros
    // are added. An empty list stays empty.
    const size_t whole = (values.size() + static_cast<size_t>(group) - 1) / static_cast<size_t>(group);
    values.resize(whole * static_cast<size_t>(group), T(0));
    if (progress)
        progress(p);
    TrimRoom(values);
}

// An optional '-' and decimal digits; answers the characters taken.
size_t ReadDecimal(const char* text, int32_t& value) {
    size_t n = 0;
    const bool negative = text[0] == '-';
    if (negative)
        ++n;
    // Unsigned, so that too many digits wrap instead of overflowing a signed value: 4294967295
    // comes out as -1. A lone '-' counts as one character taken with value 0.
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
    // Near the end of the text an eight-byte read would run past it, so the plain reader starts
    // over from the sign. Otherwise "1234567890" is taken as 12345678 at once, then 9 and 0 one by
    // one.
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

void X3DAttributeValues::ReadFloatList(const char* text, int group, std::vector<float>& values,
                                       const ListProgress& progress) {
    ReadNumberList(text, group, values, progress);
}

void X3DAttributeValues::ReadDoubleList(const char* text, int group, std::vector<double>& values,
                                        const ListProgress& progress) {
    ReadNumberList(text, group, values, progress);
}

size_t X3DAttributeValues::ReadFloatRun(const char*& text, size_t count, float* values) {
    return ReadNumberRun(text, count, values);
}

size_t X3DAttributeValues::ReadDoubleRun(const char*& text, size_t count, double* values) {
    return ReadNumberRun(text, count, values);
}

size_t X3DAttributeValues::ListRoom(const char* text) {
    // Tokens, not separators: a list written "x y z,\n" has four separators to its three numbers, and a
    // room guessed over by a quarter would be given back by a copy of the whole list.
    const size_t length = std::strlen(text);
    if (length == 0)
        return 1;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // Counts the places where a token starts: the first character if it is no separator, then each
    // change from separator to token. "1 2 3" gives 3 tokens and so a room of 4. The result only
    // sizes a reservation, so it may be off without harm to the values.
    size_t tokens = IsListSeparator(p[0]) ? 0 : 1;
    for (size_t i = 1; i < length; ++i)
        tokens += static_cast<size_t>(IsListSeparator(p[i - 1]) & !IsListSeparator(p[i]));
    return tokens + 1;
}

void X3DAttributeValues::ReadBoolList(const char* text, std::vector<bool>& values) {
    values.clear();
    const char* p = SkipSeparators(text);
    // Each token gives one value, false unless it starts with true or TRUE, so the list keeps its
    // length when a token is misspelt.
    while (*p != '\0') {
        values.push_back(StartsWithTrue(p));
        const size_t length = TokenLength(p);
        p += length ? length : 1;
        p = SkipSeparators(p);
    }
}

void X3DAttributeValues::ReadIntList(const char* text, std::vector<int32_t>& values,
                                     const ListProgress& progress) {
    values.clear();
    const char* p = SkipSeparators(text);
    const char* const end = p + std::strlen(p);
    values.reserve(ListRoom(p));
    size_t untilProgress = kProgressValues;
    while (*p != '\0') {
        // Counted down before the value is read, so p still points at the first unread character
        // when progress is told.
        if (--untilProgress == 0) {
            untilProgress = kProgressValues;
            if (progress)
                progress(p);
        }
        int32_t value = 0;
        // A '-' counts only with a digit behind it; other tokens are passed over whole and stored
        // as 0, which keeps later values at their index.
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
    if (progress)
        progress(p);
    TrimRoom(values);
}

void X3DAttributeValues::ReadStringList(const char* text, std::vector<std::string>& values) {
    values.clear();
    const char* p = SkipSeparators(text);
    if (*p != '"') {
        // Text that does not start with a quote is one single string, stored from its very
        // beginning with any leading separators. Empty text therefore gives one empty string, not
        // an empty list.
        values.emplace_back(text);
        return;
    }
    // Inside an element \" stands for a quote and \\ for a backslash; any other backslash stays.
    while (*p == '"') {
        std::string value;
        // A string without its closing quote runs to the end of the text and is still stored. The
        // check of p[1] stays within the text, as it reads at most the terminating zero.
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
    // A header value that is missing reads as 0, so empty text passes as an image of 0 by 0
    // pixels.
    for (int32_t& value : header) {
        p += ReadDecimal(p, value);
        p = SkipSeparators(p);
    }
    const int64_t width = header[0];
    const int64_t height = header[1];
    if (width < 0 || height < 0 || header[2] < 0 || header[2] > 4)
        return false;
    // Multiplied in 64 bits, where two non-negative 32-bit sizes can't overflow. The checks all
    // come before the image is changed, so a refused header leaves it as it was.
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
        // Tested before the decimal reader, which would take the 0 of "0xFF" and stop at the x. In
        // "2 1 3 0xFF0000 255" the header gives width 2, height 1 and 3 components, and the two
        // pixels follow; pixels beyond width times height are ignored.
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
