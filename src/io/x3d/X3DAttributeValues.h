#pragma once

#include <cstddef>
#include <cstdint>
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
    // Numbers in groups of `group`; the last group is completed with zeros.
    static void ReadFloatList(const char* text, int group, std::vector<float>& values);
    static void ReadDoubleList(const char* text, int group, std::vector<double>& values);
    static void ReadBoolList(const char* text, std::vector<bool>& values);
    static void ReadIntList(const char* text, std::vector<int32_t>& values);
    static void ReadStringList(const char* text, std::vector<std::string>& values);
    // Writes the image in place; false, with the image unchanged, when its size is negative or too big.
    static bool ReadImage(const char* text, PixelImage& image);
};

} // namespace core
