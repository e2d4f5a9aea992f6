#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/module/SoundLoaderBase.h"

namespace core {

class AudioDevice;
class Registry;
class SoundBufferBase;

// The sound decoder for the compressed formats (MP3, Ogg, FLAC, AAC, WMA ... and movies' sound tracks):
// it plays the file itself through a sound renderer instead of handing out samples. A file that does
// not open as sound is a failure, so a caller goes on to its next URL.
class FFmpegSoundDecoder : public SoundLoaderBase {
public:
    FFmpegSoundDecoder(Registry* registry, std::shared_ptr<AudioDevice> device);
    ~FFmpegSoundDecoder() override;
    // The device it plays on; one made as a registered loader gets it from the cache that asked for it.
    void SetDevice(std::shared_ptr<AudioDevice> device) { m_device = std::move(device); }

    // By the hint, else the path's extension, against the media types' extensions, ignoring case.
    bool CanHandle(const std::string& path, const std::string& extensionHint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;

    bool Open(const std::string& path) override;
    bool Close() override { return true; }
    bool Read(uint8_t*, uint32_t, uint32_t& bytesRead) override {
        bytesRead = 0;
        return true;
    }
    bool Skip(int64_t) override { return true; }
    bool Rewind() override { return true; }
    uint32_t GetDataSize() override { return 0; }
    float GetDuration() override;
    const WaveFormat* GetFormat() override { return nullptr; }
    bool HasRenderer() override { return true; }
    // Null until opened, and without a device, where an open only measures the file.
    SoundRendererBase* CreateSoundRenderer() override;
    // The reader's reason, else the line for a file that is there and holds no sound it reads; empty when
    // the file is missing or only the output failed.
    std::string GetOpenFailure() const override { return m_openFailure; }
    // The line for a sound file that is there but reads as no sound; empty for a missing file.
    static std::string UnreadFileMessage(const std::string& path);

private:
    Registry* m_registry;
    std::shared_ptr<AudioDevice> m_device;
    std::shared_ptr<SoundBufferBase> m_buffer;
    std::string m_openFailure;
    // The length of a file opened without a device.
    float m_length = 0;
};

} // namespace core
