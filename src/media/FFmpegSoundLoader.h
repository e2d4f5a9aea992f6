#pragma once

#include <memory>
#include <vector>

#include "core/module/SoundLoaderBase.h"
#include "core/module/WaveFormat.h"

namespace core {

// Any sound FFmpeg decodes (compressed WAV data, MP3, Ogg, FLAC, a movie's sound track), delivered as
// 16-bit PCM of at most two channels at the file's own rate.
class FFmpegSoundLoader : public SoundLoaderBase {
public:
    FFmpegSoundLoader();
    ~FFmpegSoundLoader() override;

    bool CanHandle(const std::string&, const std::string&) override { return true; }
    void AddMediaTypes(std::vector<MediaType>&) override {}

    bool Open(const std::string& path) override;
    bool Close() override;
    bool Read(uint8_t* buffer, uint32_t count, uint32_t& bytesRead) override;
    bool Skip(int64_t count) override;
    bool Rewind() override;
    // From the stream's length; the decoded data may end a little before or after.
    uint32_t GetDataSize() override { return m_dataSize; }
    float GetDuration() override { return m_duration; }
    const WaveFormat* GetFormat() override { return &m_format; }
    // A file no demuxer reads, or a sound track no decoder reads, in the words the movie decoder uses.
    std::string GetOpenFailure() const override { return m_openFailure; }

private:
    struct State;
    // Decodes the next piece into the pending bytes; false at the end or on an error.
    bool DecodeMore();

    std::unique_ptr<State> m_state;
    std::string m_openFailure;
    WaveFormat m_format;
    uint32_t m_dataSize = 0;
    float m_duration = 0;
    uint64_t m_position = 0;
    std::vector<uint8_t> m_pending;
    size_t m_pendingStart = 0;
};

} // namespace core
