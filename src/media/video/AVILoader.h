#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/module/VideoLoaderBase.h"
#include "media/FFmpegSoundLoader.h"

namespace core {

// The AVI movie decoder scenes ask for with enableVFW: it decodes, on request, the frame of the first
// video stream that belongs to a playback fraction into a 24-bit bitmap (blue byte first, bottom row
// first, rows padded to four bytes). It never takes a file the "noVFW" hint keeps out.
class AVILoader : public VideoLoaderBase {
public:
    AVILoader();
    ~AVILoader() override;

    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;

    bool Open(BrowserContext* browser, const std::string& url) override;
    float GetDuration() override { return m_duration; }
    // Only the fraction matters: frame = count x fraction; the same frame twice decodes once.
    bool UpdateFrame(bool playing, bool paused, float fraction, bool loop, float& outFraction) override;
    const uint8_t* GetFrameData() override { return m_bitmap.empty() ? nullptr : m_bitmap.data(); }
    int32_t GetHeight() override { return m_height; }
    int32_t GetWidth() override { return m_width; }
    int32_t GetPixelFormat() override;
    bool HasSoundLoader() override { return true; }
    SoundLoaderBase* CreateSoundLoader() override;

    int32_t GetFrameCount() const { return m_frameCount; }
    int32_t GetLastFrame() const { return m_lastFrame; }
    // Bytes from one row of the bitmap to the next.
    int32_t GetStride() const { return m_stride; }

    struct StreamInfo {
        int32_t width = 0;
        int32_t height = 0;
        int32_t frameCount = 0;
    };
    static bool GetStreamInfo(const std::string& path, StreamInfo& info);

private:
    struct State;
    bool DecodeFrame(int32_t index);
    // The last frame asked for lay outside the stream.
    static constexpr int32_t kNoFrame = -2;

    std::unique_ptr<State> m_state;
    std::vector<uint8_t> m_bitmap;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    int32_t m_frameCount = 0;
    int32_t m_lastFrame = -1;
    float m_duration = 0;
};

// The sound track of an AVI file, made only by AVILoader::CreateSoundLoader: any file, no media types.
class AVISoundLoader : public FFmpegSoundLoader {};

} // namespace core
