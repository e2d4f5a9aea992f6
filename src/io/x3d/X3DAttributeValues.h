#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace core {

class PixelImage;

// Readers of X3D attribute text, one per kind of field value. None of them fails: unreadable numbers
// read as 0, missing ones too, and surplus text is ignored.
class X3DAttributeValues {
public:
    // The largest pixel count an image attribute may ask for; a bigger one is refused before any
    // allocation.
    static constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

    static bool ReadBool(const char* text);
    static int32_t ReadInt(const char* text);
    // count numbers into values.
    static void ReadFloats(const char* text, int count, float* values);
    static void ReadDoubles(const char* text, int count, double* values);
    // Told, every kProgressValues values of a list and at its end, how far its text is read: the text
    // before `read` is not looked at again.
    using ListProgress = std::function<void(const char* read)>;
    static constexpr size_t kProgressValues = size_t(1) << 16;

    // Numbers in groups of `group`; the last group is completed with zeros.
    static void ReadFloatList(const char* text, int group, std::vector<float>& values,
                              const ListProgress& progress = {});
    static void ReadDoubleList(const char* text, int group, std::vector<double>& values,
                               const ListProgress& progress = {});
    // Up to count numbers of a list from text on, as the list readers read them: answers how many were
    // read, with text moved past them. Fewer than count only at the list's end.
    static size_t ReadFloatRun(const char*& text, size_t count, float* values);
    static size_t ReadDoubleRun(const char*& text, size_t count, double* values);
    // The values a list's text holds when each is a token of its own: its tokens, plus one.
    static size_t ListRoom(const char* text);
    static void ReadBoolList(const char* text, std::vector<bool>& values);
    static void ReadIntList(const char* text, std::vector<int32_t>& values, const ListProgress& progress = {});
    static void ReadStringList(const char* text, std::vector<std::string>& values);
    // Writes the image in place; false, with the image unchanged, when its size is negative or too big.
    static bool ReadImage(const char* text, PixelImage& image);
};

} // namespace core
