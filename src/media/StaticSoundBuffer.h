#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "media/SoundBufferBase.h"

namespace core {

class AudioDevice;
class Registry;
class SoundLoaderBase;

// A sound held whole in one device buffer, played by as many instances as nodes hear it in a frame
// (instance 0 and duplicates sharing its data). Instances always loop on the device: the node's time
// decides when a sound runs and where it should be, and instance 0 is moved back into step when it
// drifts further than max(0.1 s, 3 frame times).
class StaticSoundBuffer : public SoundBufferBase {
public:
    // Takes the loader, which must be open; keeps the device open while the buffer lives.
    StaticSoundBuffer(Registry* registry, std::shared_ptr<AudioDevice> device, SoundLoaderBase* loader);
    ~StaticSoundBuffer() override;
    StaticSoundBuffer(const StaticSoundBuffer&) = delete;
    StaticSoundBuffer& operator=(const StaticSoundBuffer&) = delete;

    // Reads the samples and makes instance 0; false leaves the buffer unusable.
    bool Create() override;

    // The per-use operations address the current instance, the one of the current use count.
    void BeginUse() override;
    void Update(bool play, float fraction, bool loop) override;
    void SetVolume(float gain) override;
    // A pitch the device refuses is logged once and answered false.
    bool SetPitch(float pitch) override;
    void SetPosition(const Vec3<float>& eyePosition) override;
    // Trims the instances to the uses of the frame; a sound nobody used is stopped.
    void EndFrame() override;

    size_t GetInstanceCount() const { return m_instances.size(); }
    bool IsInstancePlaying(size_t index) const;

private:
    struct Instance {
        uint32_t source = 0;
        bool playing = false;
        bool looping = false;
    };

    Instance* Current();
    void StartInstance(size_t index, float fraction);
    void SyncInstance(float fraction);
    void RemoveInstance();

    Registry* m_registry;
    std::shared_ptr<AudioDevice> m_device;
    std::unique_ptr<SoundLoaderBase, void (*)(SoundLoaderBase*)> m_loader;
    uint32_t m_buffer = 0;
    uint32_t m_dataSize = 0;
    uint32_t m_blockAlign = 1;
    std::vector<Instance> m_instances;
};

} // namespace core
