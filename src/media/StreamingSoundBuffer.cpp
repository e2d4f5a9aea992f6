/*
 * Streams a sound through a ring of device buffers that a thread refills, and mirrors the ring
 * onto further sources, the echoes, when it is heard more than once in a frame. _QueueChunk moves
 * data from the loader into a free buffer, onto the first source and into each playing echo;
 * _ThreadMain takes played buffers back and calls it again. Update starts, stops and repositions,
 * going through _FillFrom whenever the place in the data changes. The ring, the echoes' queues and
 * the loader's read position are shared with the thread, so m_mutex is held wherever they change
 * once it runs.
 */
#include "media/StreamingSoundBuffer.h"

#include "core/module/SoundLoaderBase.h"
#include "core/module/WaveFormat.h"
#include "platform/audio/AudioDevice.h"
#include "services/Registry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

namespace core {

namespace {

void DeleteStreamingLoader(SoundLoaderBase* loader) {
    delete loader;
}

} // namespace

StreamingSoundBuffer::StreamingSoundBuffer(Registry* registry, std::shared_ptr<AudioDevice> device,
                                           SoundLoaderBase* loader)
    : m_registry(registry), m_device(std::move(device)), m_loader(loader, &DeleteStreamingLoader) {}

StreamingSoundBuffer::~StreamingSoundBuffer() {
    {
        // The flag is set under the lock so that it cannot fall between the thread's test of
        // m_stop and its wait, where the notification would be lost.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // The thread must have ended before the sources and buffers it uses are deleted. It is not
    // joinable when Create failed or was never called.
    if (m_thread.joinable())
        m_thread.join();
    if (m_device) {
        for (Echo& echo : m_echoes) {
            _ClearEcho(echo);
            m_device->DeleteSource(echo.source);
        }
        if (m_source) {
            m_device->ClearQueue(m_source);
            m_device->DeleteSource(m_source);
        }
        // m_allBuffers lists the ring's buffers whether free or queued, so each is deleted once.
        // The echoes' copies are not in it; _ClearEcho has deleted those.
        for (uint32_t buffer : m_allBuffers)
            m_device->DeleteBuffer(buffer);
    }
}

bool StreamingSoundBuffer::Create() {
    if (!m_device || !m_loader)
        return false;
    const WaveFormat* format = m_loader->GetFormat();
    m_dataSize = m_loader->GetDataSize();
    if (!format || format->blockAlign == 0 || format->samplesPerSecond == 0 || m_dataSize == 0 ||
        format->averageBytesPerSecond == 0)
        return false;
    m_channels = format->channels;
    m_bits = format->bitsPerSample;
    m_rate = format->samplesPerSecond;
    m_blockAlign = format->blockAlign;
    // One second of sound: blocks of 4 bytes at 44100 per second make 176400 bytes.
    m_chunkBytes = m_blockAlign * m_rate;
    m_duration = static_cast<float>(static_cast<double>(m_dataSize) / format->averageBytesPerSecond);
    m_chunk.resize(m_chunkBytes);
    m_source = m_device->CreateSource(0);
    if (!m_source)
        return false;
    for (uint32_t i = 0; i < kRingSeconds; ++i) {
        // Each buffer starts with a single block of zeros; _QueueChunk gives it its real content
        // and size before it is queued.
        const uint32_t buffer = m_device->CreateBuffer(m_chunk.data(), m_blockAlign, m_channels, m_bits, m_rate);
        if (!buffer)
            return false;
        m_allBuffers.push_back(buffer);
        m_free.push_back(buffer);
    }
    // Started last, because the thread uses the source, the buffers and the format fields as soon
    // as it runs.
    m_thread = std::thread([this] { _ThreadMain(); });
    return true;
}

// Adds one chunk at the end of the ring. False means no buffer was free or no data could be read
// or stored, and it ends the callers' fill loops.
bool StreamingSoundBuffer::_QueueChunk() {
    if (m_free.empty())
        return false;
    uint32_t got = 0;
    if (!m_loader->Read(m_chunk.data(), m_chunkBytes, got))
        return false;
    if (got < m_chunkBytes) {
        // The end of the data: the stream goes on from its start.
        uint32_t more = 0;
        if (!m_loader->Rewind() || !m_loader->Read(m_chunk.data() + got, m_chunkBytes - got, more))
            return false;
        // A chunk may span the end of the data. With 441000 bytes and chunks of 176400, the third
        // starts at 352800, gets 88200 bytes, and takes 88200 more from the start; m_decodeByte
        // then becomes 529200 % 441000 = 88200.
        got += more;
    }
    got -= got % m_blockAlign;
    if (got == 0)
        return false;
    const uint32_t buffer = m_free.back();
    if (!m_device->FillBuffer(buffer, m_chunk.data(), got, m_channels, m_bits, m_rate))
        return false;
    // The buffer leaves the free list only once it is filled, so a failed fill does not lose it.
    m_free.pop_back();
    m_device->QueueBuffer(m_source, buffer);
    // The samples are kept beside the buffer because an echo that starts later needs copies of
    // chunks already queued.
    m_queued.push_back({buffer, m_decodeByte, got, std::vector<uint8_t>(m_chunk.begin(), m_chunk.begin() + got)});
    m_decodeByte = (m_decodeByte + got) % m_dataSize;
    for (Echo& echo : m_echoes)
        if (echo.playing)
            _QueueCopy(echo, m_queued.back());
    return true;
}

void StreamingSoundBuffer::_QueueCopy(Echo& echo, const Queued& queued) {
    const uint32_t copy = m_device->CreateBuffer(queued.data.data(), queued.data.size(), m_channels, m_bits, m_rate);
    if (!copy)
        return;
    m_device->QueueBuffer(echo.source, copy);
    echo.queued.push_back(copy);
}

void StreamingSoundBuffer::_ClearEcho(Echo& echo) {
    m_device->Stop(echo.source);
    m_device->ClearQueue(echo.source);
    for (uint32_t copy : echo.queued)
        m_device->DeleteBuffer(copy);
    echo.queued.clear();
    echo.playing = false;
}

// The echo gets the same chunks in the same order as the ring, so the first source's offset within
// its queue points to the same sample in the echo's.
void StreamingSoundBuffer::_StartEcho(Echo& echo) {
    _ClearEcho(echo);
    for (const Queued& queued : m_queued)
        _QueueCopy(echo, queued);
    m_device->Play(echo.source);
    m_device->SetByteOffset(echo.source, m_device->GetByteOffset(m_source));
    echo.playing = true;
}

// Use 0 is the ring's own source and use n is echo n - 1. This reads without the lock: the thread
// changes neither m_useCount, nor the number of echoes, nor their sources.
uint32_t StreamingSoundBuffer::_CurrentSource() {
    if (m_useCount == 0)
        return m_source;
    return m_useCount - 1 < m_echoes.size() ? m_echoes[m_useCount - 1].source : 0;
}

void StreamingSoundBuffer::BeginUse() {
    if (m_useCount == 0 || !m_source)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    while (m_echoes.size() < m_useCount) {
        const uint32_t source = m_device->CreateSource(0);
        if (!source)
            return;
        m_echoes.push_back({source, {}, false});
    }
}

size_t StreamingSoundBuffer::GetInstanceCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source ? 1 + m_echoes.size() : 0;
}

// Empties the ring and fills it again from the given byte, rounded down to a whole block. It does
// not start the first source; the caller plays it afterwards. If the loader cannot get to the
// place, the ring stays empty and the echoes stay stopped.
void StreamingSoundBuffer::_FillFrom(uint64_t dataByte) {
    m_device->ClearQueue(m_source);
    for (const Queued& queued : m_queued)
        m_free.push_back(queued.buffer);
    m_queued.clear();
    dataByte -= dataByte % m_blockAlign;
    if (dataByte >= m_dataSize)
        dataByte = 0;
    m_decodeByte = dataByte;
    // The further instances start again with the ring, in step with the first.
    std::vector<bool> wasPlaying;
    for (Echo& echo : m_echoes) {
        // _ClearEcho resets the playing mark, so it is saved first. While the marks are off,
        // _QueueChunk copies nothing to the echoes, and the loop at the end gives them each chunk
        // exactly once.
        wasPlaying.push_back(echo.playing);
        _ClearEcho(echo);
    }
    if (!m_loader->Rewind() || (dataByte > 0 && !m_loader->Skip(static_cast<int64_t>(dataByte))))
        return;
    while (!m_free.empty() && _QueueChunk()) {
    }
    for (size_t i = 0; i < m_echoes.size(); ++i)
        if (wasPlaying[i]) {
            for (const Queued& queued : m_queued)
                _QueueCopy(m_echoes[i], queued);
            m_device->Play(m_echoes[i].source);
            m_echoes[i].playing = true;
        }
}

// The device's offset counts from the front of the queue, so the walk finds the chunk it falls in.
// With 441000 bytes of data, offset 100000 in a chunk that starts at 352800 gives 452800 % 441000
// = 11800.
uint64_t StreamingSoundBuffer::_PlayByte() {
    uint64_t offset = m_device->GetByteOffset(m_source);
    for (const Queued& queued : m_queued) {
        if (offset < queued.size)
            return (queued.dataByte + offset) % m_dataSize;
        offset -= queued.size;
    }
    return m_queued.empty() ? 0 : m_queued.front().dataByte;
}

bool StreamingSoundBuffer::IsPlaying() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playing;
}

uint64_t StreamingSoundBuffer::GetPlayByte() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source ? _PlayByte() : 0;
}

void StreamingSoundBuffer::_ThreadMain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        uint32_t played[kRingSeconds];
        const size_t count = m_device->UnqueuePlayed(m_source, played, kRingSeconds);
        // Buffers finish in the order they were queued, so the count alone tells which entries to
        // take from the front.
        for (size_t i = 0; i < count && !m_queued.empty(); ++i) {
            m_free.push_back(m_queued.front().buffer);
            m_queued.pop_front();
        }
        for (Echo& echo : m_echoes) {
            uint32_t copies[kRingSeconds * 2];
            const size_t done = m_device->UnqueuePlayed(echo.source, copies, kRingSeconds * 2);
            for (size_t i = 0; i < done && !echo.queued.empty(); ++i) {
                // An echo's copies are used once and deleted, while the ring's buffers return to
                // m_free.
                m_device->DeleteBuffer(echo.queued.front());
                echo.queued.pop_front();
            }
        }
        if (m_playing) {
            while (!m_free.empty() && _QueueChunk()) {
            }
            // A ring that ran dry stopped the source: it goes on with what was queued since.
            if (!m_queued.empty() && !m_device->IsPlaying(m_source))
                m_device->Play(m_source);
            for (Echo& echo : m_echoes)
                if (echo.playing && !echo.queued.empty() && !m_device->IsPlaying(echo.source))
                    m_device->Play(echo.source);
        }
        // The wait releases the lock, which lets Update and the others in. Waking about twice a
        // second leaves ample time to refill a ring of ten seconds.
        m_wake.wait_for(lock, std::chrono::milliseconds(500));
    }
}

void StreamingSoundBuffer::Update(bool play, float fraction, bool /*loop*/) {
    if (!m_source)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A further instance follows the first; only the first is kept in step with the node.
    if (m_useCount > 0) {
        if (m_useCount - 1 >= m_echoes.size())
            return;
        Echo& echo = m_echoes[m_useCount - 1];
        if (!play) {
            if (echo.playing)
                _ClearEcho(echo);
        } else if (!echo.playing) {
            _StartEcho(echo);
        }
        return;
    }
    if (!play) {
        if (m_playing)
            m_device->Stop(m_source);
        m_playing = false;
        return;
    }
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    const auto wanted = static_cast<uint64_t>(static_cast<double>(m_dataSize) * fraction);
    // A start always fills the ring anew, since what a stopped ring still holds may belong to
    // another place in the sound.
    if (!m_playing) {
        _FillFrom(wanted);
        m_device->Play(m_source);
        m_playing = true;
        return;
    }
    // Drift in seconds, positive when the device is ahead. At a frame time of 0.05 s the tolerance
    // is 0.15 s, so slow frames do not cause constant refills.
    const double offset = (static_cast<double>(_PlayByte()) - static_cast<double>(wanted)) * m_duration /
                          static_cast<double>(m_dataSize);
    const float frameTime = m_registry ? m_registry->GetFrameTime() : 0.0f;
    const double tolerance = std::max(0.1, 3.0 * frameTime);
    // An offset of nearly a whole duration is the stream wrapping, not a drift.
    if (std::fabs(offset) > tolerance && std::fabs(offset) < m_duration - tolerance) {
        _FillFrom(wanted);
        m_device->Play(m_source);
        if (m_registry) {
            std::ostringstream line;
            line << "StreamingSoundBuffer::SYNC offset = " << static_cast<float>(offset)
                 << ", frametime = " << frameTime;
            m_registry->Log(line.str());
        }
    }
}

void StreamingSoundBuffer::SetVolume(float gain) {
    if (const uint32_t source = _CurrentSource())
        m_device->SetGain(source, std::clamp(gain, 0.0f, 1.0f));
}

bool StreamingSoundBuffer::SetPitch(float pitch) {
    const uint32_t source = _CurrentSource();
    if (!source)
        return false;
    if (m_device->SetPitch(source, pitch))
        return true;
    return RefusePitch(m_registry, pitch);
}

void StreamingSoundBuffer::SetPosition(const Vec3<float>& eye) {
    if (const uint32_t source = _CurrentSource())
        m_device->SetPosition(source, eye.x, eye.y, eye.z);
}

void StreamingSoundBuffer::EndFrame() {
    if (m_source) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The instances beyond this frame's uses go.
        while (!m_echoes.empty() && 1 + m_echoes.size() > std::max<uint32_t>(1, m_useCount)) {
            // Clearing comes first, since it deletes the copies still queued on the source. With
            // three uses two echoes stay; with one use or none, all go.
            _ClearEcho(m_echoes.back());
            m_device->DeleteSource(m_echoes.back().source);
            m_echoes.pop_back();
        }
        if (m_useCount == 0 && m_playing) {
            m_device->Stop(m_source);
            m_playing = false;
        }
    }
    m_useCount = 0;
}

} // namespace core
