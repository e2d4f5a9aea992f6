#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// The SFImage value: size, components per pixel and one packed number per pixel,
// stored as read; the consumers interpret the packing.
class PixelImage {
public:
    PixelImage() = default;
    PixelImage(const PixelImage&) = default;
    PixelImage(PixelImage&&) noexcept = default;
    PixelImage& operator=(const PixelImage&) = default;
    PixelImage& operator=(PixelImage&&) noexcept = default;
    virtual ~PixelImage() = default;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetComponents() const { return m_components; }
    const std::vector<int32_t>& GetPixels() const { return m_pixels; }
    std::vector<int32_t>& GetPixels() { return m_pixels; }

    void SetWidth(int32_t width) { m_width = width; }
    void SetHeight(int32_t height) { m_height = height; }
    void SetComponents(int32_t components) { m_components = components; }
    // Existing values up to count stay, new ones are 0.
    void Resize(size_t count) { m_pixels.resize(count, 0); }
    // An index at or beyond the pixel count is ignored.
    void SetPixel(size_t index, int32_t value) {
        if (index < m_pixels.size())
            m_pixels[index] = value;
    }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_components = 0;
    std::vector<int32_t> m_pixels;
};

} // namespace core
