/*
 * Plays one sound from a single device buffer, with one device source for each use in a frame.
 * Create fills the buffer and makes instance 0. After that a frame runs as BeginUse, then Update
 * and the setters for the instance that m_useCount picks, then EndFrame, which trims the instances
 * and sets the count back to 0. Only instance 0 is compared with the node's time; a duplicate
 * takes its place from instance 0 when it starts and is not moved again.
 */
#include "media/StaticSoundBuffer.h"

#include "core/module/SoundLoaderBase.h"
#include "core/module/WaveFormat.h"
#include "platform/audio/AudioDevice.h"
#include "services/Registry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace core {

namespace {

// The header only forward-declares SoundLoaderBase, so the delete sits here, where the full type
// is known, and reaches m_loader as a function pointer.
void DeleteSoundLoader(SoundLoaderBase* loader) {
    delete loader;
}

// Sounds held whole stay below this; longer ones stream.
constexpr uint32_t kStaticSoundMostBytes = 256u << 20;

} // namespace

StaticSoundBuffer::StaticSoundBuffer(Registry* registry, std::shared_ptr<AudioDevice> device,
                                     SoundLoaderBase* loader)
    : m_registry(registry), m_device(std::move(device)), m_loader(loader, &DeleteSoundLoader) {}

// The sources go before the buffer they play. m_device is still held while this body runs, since
// members are destroyed after it.
StaticSoundBuffer::~StaticSoundBuffer() {
    if (m_device) {
        for (const Instance& instance : m_instances)
            m_device->DeleteSource(instance.source);
        m_device->DeleteBuffer(m_buffer);
    }
}

bool StaticSoundBuffer::Create() {
    if (!m_device || !m_loader)
        return false;
    // The zero checks below protect later divisions: the byte rate divides in m_duration, the
    // block size in each alignment step and the data size in SyncInstance.
    const WaveFormat* format = m_loader->GetFormat();
    m_dataSize = m_loader->GetDataSize();
    if (!format || format->averageBytesPerSecond == 0 || format->blockAlign == 0 || m_dataSize == 0 ||
        m_dataSize > kStaticSoundMostBytes)
        return false;
    m_blockAlign = format->blockAlign;
    m_duration = static_cast<float>(m_dataSize) / static_cast<float>(format->averageBytesPerSecond);
    // The data whole, with silence where the loader delivered less than it announced.
    std::vector<uint8_t> data(m_dataSize, format->bitsPerSample == 8 ? 0x80 : 0);
    uint32_t got = 0;
    if (!m_loader->Rewind() || !m_loader->Read(data.data(), m_dataSize, got))
        return false;
    m_buffer = m_device->CreateBuffer(data.data(), data.size(), format->channels, format->bitsPerSample,
                                      format->samplesPerSecond);
    if (!m_buffer)
        return false;
    const uint32_t source = m_device->CreateSource(m_buffer);
    if (!source)
        return false;
    m_instances.push_back({source, false, false});
    return true;
}

// Null when BeginUse could not get a source for this use; Update and the setters then do nothing,
// and SetPitch answers false.
StaticSoundBuffer::Instance* StaticSoundBuffer::Current() {
    return m_useCount < m_instances.size() ? &m_instances[m_useCount] : nullptr;
}

bool StaticSoundBuffer::IsInstancePlaying(size_t index) const {
    return index < m_instances.size() && m_instances[index].playing;
}

// Makes as many sources as the current use needs: with one instance and m_useCount at 2, two are
// added.
void StaticSoundBuffer::BeginUse() {
    while (m_buffer && m_instances.size() <= m_useCount) {
        const uint32_t source = m_device->CreateSource(m_buffer);
        if (!source)
            return;
        m_instances.push_back({source, false, false});
    }
}

void StaticSoundBuffer::StartInstance(size_t index, float fraction) {
    const uint32_t source = m_instances[index].source;
    // Every start plays looping, whatever the instance's looping mark says.
    m_device->SetLooping(source, true);
    if (index == 0) {
        const float at = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
        // Rounds down to a whole block so that playing never starts inside a sample. With 1000
        // bytes in blocks of 4, a fraction of 0.3333 gives 333, then 332; a fraction of 1 gives
        // 1000, which is past the data and becomes 0.
        auto byte = static_cast<uint32_t>(static_cast<double>(m_dataSize) * at);
        byte = std::min(byte - byte % m_blockAlign, m_dataSize - m_dataSize % m_blockAlign);
        if (byte >= m_dataSize)
            byte = 0;
        m_device->Play(source);
        m_device->SetByteOffset(source, byte);
        m_device->SetPosition(source, 0, 0, 0);
    } else {
        // Duplicates run in step with instance 0.
        m_device->Play(source);
        m_device->SetByteOffset(source, m_device->GetByteOffset(m_instances[0].source));
    }
}

void StaticSoundBuffer::SyncInstance(float fraction) {
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    const auto expected = static_cast<int64_t>(static_cast<double>(m_dataSize) * fraction);
    const int64_t cursor = m_device->GetByteOffset(m_instances[0].source);
    // Drift in seconds, positive when the device is ahead of the node. A sound no longer than
    // twice the tolerance is never moved, because no offset can pass both tests below.
    const double offset = static_cast<double>(cursor - expected) * m_duration / m_dataSize;
    const float frameTime = m_registry ? m_registry->GetFrameTime() : 0.0f;
    const double tolerance = std::max(0.1, 3.0 * frameTime);
    // An offset of nearly a whole duration is the loop wrapping, not a drift.
    if (std::fabs(offset) > tolerance && std::fabs(offset) < m_duration - tolerance) {
        // Keeps the jump inside the data: at fraction 1, 1000 bytes in blocks of 4 give 999, then
        // 996.
        const int64_t byte = std::clamp<int64_t>(expected, 0, m_dataSize - 1);
        m_device->SetByteOffset(m_instances[0].source, static_cast<uint32_t>(byte - byte % m_blockAlign));
        if (m_registry) {
            std::ostringstream line;
            line << "StreamingSound::SYNC offset = " << static_cast<float>(offset) << ", frametime = " << frameTime;
            m_registry->Log(line.str());
        }
    }
}

void StaticSoundBuffer::Update(bool play, float fraction, bool loop) {
    Instance* instance = Current();
    if (!instance)
        return;
    const size_t index = m_useCount;
    if (!play) {
        if (instance->playing)
            m_device->Stop(instance->source);
        instance->playing = false;
        return;
    }
    if (!instance->playing) {
        StartInstance(index, fraction);
        instance->playing = true;
    } else if (index == 0) {
        SyncInstance(fraction);
    }
    // An instance starts marked as not looping, though it plays looping: a sound started with loop FALSE
    // loops until the node's time stops it, and one whose loop turns from TRUE to FALSE runs out at the
    // end of its data.
    if (loop != instance->looping) {
        instance->looping = loop;
        m_device->SetLooping(instance->source, loop);
    }
}

void StaticSoundBuffer::SetVolume(float gain) {
    if (Instance* instance = Current())
        m_device->SetGain(instance->source, std::clamp(gain, 0.0f, 1.0f));
}

bool StaticSoundBuffer::SetPitch(float pitch) {
    Instance* instance = Current();
    if (!instance)
        return false;
    if (m_device->SetPitch(instance->source, pitch))
        return true;
    return RefusePitch(m_registry, pitch);
}

void StaticSoundBuffer::SetPosition(const Vec3<float>& eye) {
    if (Instance* instance = Current())
        m_device->SetPosition(instance->source, eye.x, eye.y, eye.z);
}

void StaticSoundBuffer::RemoveInstance() {
    m_device->DeleteSource(m_instances.back().source);
    m_instances.pop_back();
}

// Instance 0 outlives a frame without uses, so the sound can start again without a new source.
// With three instances and one use, the last two are deleted.
void StaticSoundBuffer::EndFrame() {
    while (m_instances.size() > std::max<size_t>(1, m_useCount))
        RemoveInstance();
    if (m_useCount == 0 && !m_instances.empty() && m_instances[0].playing) {
        m_device->Stop(m_instances[0].source);
        m_instances[0].playing = false;
    }
    m_useCount = 0;
}

} // namespace core
