#pragma once

#include <cstdio>
#include <vector>

#include "core/module/SoundLoaderBase.h"
#include "core/module/WaveFormat.h"

namespace core {

// RIFF/WAVE files read by our own parser: the format block and the sample bytes of the "data" chunk.
// A file whose data chunk reaches beyond its end, or whose format has a zero rate, block or channel
// count, does not open.
class WavLoader : public SoundLoaderBase {
public:
    ~WavLoader() override;

    // Every file is offered to it; Open decides.
    bool CanHandle(const std::string&, const std::string&) override { return true; }
    void AddMediaTypes(std::vector<MediaType>& types) override;

    bool Open(const std::string& path) override;
    bool Close() override;
    bool Read(uint8_t* buffer, uint32_t count, uint32_t& bytesRead) override;
    bool Skip(int64_t count) override;
    bool Rewind() override;
    uint32_t GetDataSize() override { return m_dataSize; }
    float GetDuration() override;
    const WaveFormat* GetFormat() override { return &m_format; }

    // The format tag's extra bytes (cbSize and what follows) of a format other than PCM.
    const std::vector<uint8_t>& GetFormatExtra() const { return m_formatExtra; }
    // Whether the samples are plain PCM (tag 1, or the extensible tag 0xFFFE).
    bool IsPcm() const { return m_format.formatTag == 1 || m_format.formatTag == 0xFFFE; }
    // Whether the samples are 8 or 16 bits in one or two channels, as the sound output takes them.
    bool IsPlayableAsIs() const {
        return (m_format.bitsPerSample == 8 || m_format.bitsPerSample == 16) &&
               (m_format.channels == 1 || m_format.channels == 2);
    }

private:
    FILE* m_file = nullptr;
    WaveFormat m_format;
    std::vector<uint8_t> m_formatExtra;
    uint64_t m_dataOffset = 0;
    uint32_t m_dataSize = 0;
    uint32_t m_position = 0;
};

// A PCM loader opened on the file, or null: the road by which sound clips open WAV files. Compressed
// samples, 24- and 32-bit samples and more than two channels are decoded through FFmpeg into 16-bit
// stereo or mono; a file without sample bytes gives null.
SoundLoaderBase* OpenSoundFile(const std::string& path);

} // namespace core
