/*
 * Passes video frames to one GL texture through three buffers of equal size. CopyVideoFrame fills
 * the writing buffer and swaps it with the ready one; UploadFrame swaps the ready buffer with the
 * uploading one and sends that to the GL. The mutex covers just the swaps and the pending flag, so
 * copying and uploading can overlap, but only one thread at a time may copy. Initialize must
 * succeed before frames are accepted.
 */
#include "render/opengl/draw/VideoPusher.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

#include "core/module/ImageFormat.h"
#include "render/opengl/gl/GLTextureFormats.h"

namespace core {

namespace {

constexpr int32_t kVideoPusherMaxSide = 16384;

} // namespace

VideoPusher::VideoPusher() {
    GLuint name = 0;
    glGenTextures(1, &name);
    m_texture = name;
}

VideoPusher::~VideoPusher() {
    // Needs the GL context that owns the texture to be current.
    if (m_texture) {
        const GLuint name = m_texture;
        glDeleteTextures(1, &name);
    }
}

bool VideoPusher::DefineTexture(int32_t format, int32_t width, int32_t height) {
    const TextureFormatRecord record = GetTextureFormat(format);
    // A ready pusher refuses a new definition, so size and format stay fixed while frames flow.
    // Compressed formats are refused because sampling steps by whole pixels of a fixed byte size.
    if (!m_texture || IsReady() || record.compressed || record.bytes <= 0 || width <= 0 || height <= 0 ||
        width > kVideoPusherMaxSide || height > kVideoPusherMaxSide)
        return false;
    // NV12 keeps its half-height chroma plane below the luma rows, so 1080 picture rows need 1620
    // texture rows.
    const int32_t textureHeight = format == kImageFormatNV12 ? height + height / 2 : height;
    m_format = format;
    m_width = width;
    m_height = textureHeight;
    m_bytesPerPixel = record.bytes;
    m_pixelFormat = record.pixelFormat;
    m_pixelType = record.pixelType ? record.pixelType : GL_UNSIGNED_BYTE;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(record.internalFormat), width, textureHeight, 0,
                 m_pixelFormat, m_pixelType, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return glGetError() == GL_NO_ERROR;
}

bool VideoPusher::Initialize(int32_t format, int32_t width, int32_t height) {
    if (!DefineTexture(format, width, height))
        return false;
    // m_height already includes the NV12 chroma rows. All three buffers need this one size because
    // the swaps rotate them through every role.
    const size_t bytes = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * m_bytesPerPixel;
    m_writingBuffer.assign(bytes, 0);
    m_readyBuffer.assign(bytes, 0);
    m_uploadingBuffer.assign(bytes, 0);
    // Set last, since CopyVideoFrame takes readiness as proof that the buffers are allocated.
    SetReady();
    return true;
}

bool VideoPusher::SampleFrame(uint8_t* destination, const uint8_t* pixels, int32_t width, int32_t height) const {
    const size_t pixel = static_cast<size_t>(m_bytesPerPixel);
    const size_t destinationRow = static_cast<size_t>(m_width) * pixel;
    if (m_format == kImageFormatNV12) {
        // Two planes of one layout: copied as they are when the size agrees, else the frame is dropped.
        if (width != m_width || height + height / 2 != m_height)
            return false;
        std::memcpy(destination, pixels, destinationRow * static_cast<size_t>(m_height));
        return true;
    }
    // A taller frame of equal width is cropped, not scaled: 1088 rows into 1080 keeps the first
    // 1080.
    if (width == m_width && height >= m_height) {
        std::memcpy(destination, pixels, destinationRow * static_cast<size_t>(m_height));
        return true;
    }
    const size_t sourceRow = static_cast<size_t>(width) * pixel;
    for (int32_t row = 0; row < m_height; ++row) {
        // Nearest-row sampling with a 64-bit product. From 240 rows to 480, row 479 reads 479 *
        // 240 / 480 = 239, the last source row.
        const auto sourceY = static_cast<size_t>(static_cast<int64_t>(row) * height / m_height);
        const uint8_t* source = pixels + sourceY * sourceRow;
        uint8_t* target = destination + static_cast<size_t>(row) * destinationRow;
        if (width == m_width) {
            std::memcpy(target, source, destinationRow);
            continue;
        }
        for (int32_t column = 0; column < m_width; ++column) {
            const auto sourceX = static_cast<size_t>(static_cast<int64_t>(column) * width / m_width);
            std::memcpy(target + static_cast<size_t>(column) * pixel, source + sourceX * pixel, pixel);
        }
    }
    return true;
}

bool VideoPusher::CopyVideoFrame(const uint8_t* pixels, int32_t width, int32_t height) {
    if (!pixels || width <= 0 || height <= 0 || !IsReady())
        return false;
    if (!SampleFrame(m_writingBuffer.data(), pixels, width, height))
        return false;
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_writingBuffer.swap(m_readyBuffer);
    // If the previous frame was not uploaded yet, the swap has moved it to the writing buffer,
    // where the next copy overwrites it.
    m_pending = true;
    return true;
}

bool VideoPusher::UploadFrame() {
    // Bound before the pending test, so the texture is left bound even when there is no new frame.
    glBindTexture(GL_TEXTURE_2D, m_texture);
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (!m_pending)
            return false;
        m_uploadingBuffer.swap(m_readyBuffer);
        m_pending = false;
    }
    // The upload has read the buffer when it returns; the decoder gets it back at the next exchange.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows have no padding, hence alignment 1: at 4, a 9-byte row would be read as 12 bytes.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, m_pixelFormat, m_pixelType, m_uploadingBuffer.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

} // namespace core
