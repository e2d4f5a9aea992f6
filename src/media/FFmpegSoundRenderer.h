#pragma once

#include <cstdint>
#include <memory>

#include "core/math/Vec3.h"
#include "core/module/SoundRendererBase.h"

namespace core {

class SoundBufferBase;

// A sound track that plays itself (a movie's sound): FFmpeg decodes it into a device buffer, and the
// engine steers it by volume, direction, rate and the source's time. Volume and balance keep the
// scales of the media players' renderers: the gain g becomes (g - 1) x 4000 hundredths of a decibel
// (0 for silence), and the direction a balance of x / sqrt(x^2 + z^2) x 10000. A frame in which
// nobody used the track silences it.
class FFmpegSoundRenderer : public SoundRendererBase {
public:
    // Null buffer: a track without sound, whose operations do nothing.
    explicit FFmpegSoundRenderer(std::shared_ptr<SoundBufferBase> buffer);
    ~FFmpegSoundRenderer() override;

    void Update(bool playing, bool paused, float fraction, bool loop, float& outFraction) override;
    void SetVolume(float gain) override;
    float GetDuration() override;
    void SetDirection(float x, float y, float z) override;
    void SetRate(float rate) override;
    bool HasAudio() override { return m_buffer != nullptr; }
    bool IsInUse() override { return m_users > 0; }
    void AddUser() override { ++m_users; }
    void EndFrame() override;

    // In hundredths of a decibel: -10000 (silence) to 0.
    static int32_t VolumeFromGain(float gain);
    // -10000 (left) to 10000 (right).
    static int32_t BalanceFromDirection(float x, float z);

    int32_t GetVolume() const { return m_volume; }
    int32_t GetBalance() const { return m_balance; }

private:
    std::shared_ptr<SoundBufferBase> m_buffer;
    int32_t m_volume = -10000;
    int32_t m_balance = 0;
    float m_rate = 1;
    int32_t m_users = 0;
};

} // namespace core
