#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace core {

// The sound output over OpenAL Soft: one device and context, a listener that never moves (at the origin,
// looking down -z with +y up, distance attenuation off: the engine computes every gain itself), and
// buffers and sources named by plain integers. Nothing outside this file pair sees OpenAL.
class AudioDevice {
public:
    // Null when no output device can be opened (a machine without sound).
    static std::unique_ptr<AudioDevice> Open();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // PCM of 8 or 16 bits and 1 or 2 channels; 0 when the library refuses it.
    uint32_t CreateBuffer(const void* data, size_t bytes, int channels, int bitsPerSample, uint32_t sampleRate);
    void DeleteBuffer(uint32_t buffer);
    // Replaces the samples of a buffer that no source holds; false when the library refuses them.
    bool FillBuffer(uint32_t buffer, const void* data, size_t bytes, int channels, int bitsPerSample,
                    uint32_t sampleRate);

    // 0 when no source can be had.
    uint32_t CreateSource(uint32_t buffer);
    void DeleteSource(uint32_t source);

    // A source that plays a queue of buffers (streaming). Its play position counts from the start of
    // the first buffer still queued.
    void QueueBuffer(uint32_t source, uint32_t buffer);
    // Takes the buffers the source has played off the front of its queue, in order; at most `most`.
    size_t UnqueuePlayed(uint32_t source, uint32_t* buffers, size_t most);
    // Stops the source and empties its queue.
    void ClearQueue(uint32_t source);

    void Play(uint32_t source);
    void Stop(uint32_t source);
    bool IsPlaying(uint32_t source);
    void SetLooping(uint32_t source, bool looping);
    // The play position in bytes of the buffer's data.
    void SetByteOffset(uint32_t source, uint32_t byte);
    uint32_t GetByteOffset(uint32_t source);
    void SetGain(uint32_t source, float gain);
    // A pitch the library refuses (not above 0) is answered false and leaves the pitch as it was.
    bool SetPitch(uint32_t source, float pitch);
    // Eye-space position of the source, relative to the listener. A one-channel sound is placed there; a
    // stereo sound is panned towards it.
    void SetPosition(uint32_t source, float x, float y, float z);

    // Settings made between these take effect together.
    void BeginDeferred();
    void CommitDeferred();

private:
    AudioDevice() = default;

    void* m_device = nullptr;
    void* m_context = nullptr;
};

} // namespace core
