#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "media/SoundBufferBase.h"

namespace core {

class AudioDevice;
class Registry;
class SoundLoaderBase;

// A long sound played from a ring of ten one-second device buffers queued on one source, which a thread
// of its own refills as they are played: the sound always loops, the stream wrapping at the end of the
// data, and the node's time stops it or moves it. Where the node wants another place than the one
// playing (a start, or a drift beyond max(0.1 s, 3 frame times)) the ring is filled anew from there.
// Every node that hears it in a frame plays an instance of its own, placed and turned up on its own: the
// first source owns the ring, and each further one plays copies of the ring's seconds, started where the
// first is playing and fed as the first is.
class StreamingSoundBuffer : public SoundBufferBase {
public:
    // Takes the loader, which must be open; keeps the device open while the buffer lives.
    StreamingSoundBuffer(Registry* registry, std::shared_ptr<AudioDevice> device, SoundLoaderBase* loader);
    // Stops the refill thread and waits for it.
    ~StreamingSoundBuffer() override;
    StreamingSoundBuffer(const StreamingSoundBuffer&) = delete;
    StreamingSoundBuffer& operator=(const StreamingSoundBuffer&) = delete;

    static constexpr uint32_t kRingSeconds = 10;

    bool Create() override;

    void BeginUse() override;
    void Update(bool play, float fraction, bool loop) override;
    void SetVolume(float gain) override;
    bool SetPitch(float pitch) override;
    void SetPosition(const Vec3<float>& eyePosition) override;
    void EndFrame() override;

    bool IsPlaying();
    size_t GetInstanceCount();
    // The data byte the device is playing, or the start of the ring while it is stopped.
    uint64_t GetPlayByte();

private:
    struct Queued {
        uint32_t buffer;
        uint64_t dataByte;
        uint32_t size;
        // The second's samples, for the further instances.
        std::vector<uint8_t> data;
    };
    // A further instance: a source of its own whose queue mirrors the ring's.
    struct Echo {
        uint32_t source = 0;
        std::deque<uint32_t> queued;
        bool playing = false;
    };

    // With the lock held.
    void _FillFrom(uint64_t dataByte);
    bool _QueueChunk();
    uint64_t _PlayByte();
    void _ThreadMain();
    // The source of the current instance; 0 when it has none.
    uint32_t _CurrentSource();
    void _QueueCopy(Echo& echo, const Queued& queued);
    void _ClearEcho(Echo& echo);
    // Starts a further instance where the first is playing.
    void _StartEcho(Echo& echo);

    Registry* m_registry;
    std::shared_ptr<AudioDevice> m_device;
    std::unique_ptr<SoundLoaderBase, void (*)(SoundLoaderBase*)> m_loader;
    int m_channels = 1;
    int m_bits = 16;
    uint32_t m_rate = 0;
    uint32_t m_blockAlign = 1;
    uint32_t m_chunkBytes = 0;
    uint64_t m_dataSize = 0;
    uint32_t m_source = 0;
    std::vector<uint32_t> m_free;
    std::vector<uint32_t> m_allBuffers;
    std::deque<Queued> m_queued;
    std::vector<uint8_t> m_chunk;
    uint64_t m_decodeByte = 0;
    bool m_playing = false;
    std::vector<Echo> m_echoes;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace core
