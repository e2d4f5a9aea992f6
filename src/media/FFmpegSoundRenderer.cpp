#include "media/FFmpegSoundRenderer.h"

#include "media/SoundBufferBase.h"

#include <cmath>

namespace core {

FFmpegSoundRenderer::FFmpegSoundRenderer(std::shared_ptr<SoundBufferBase> buffer) : m_buffer(std::move(buffer)) {}

FFmpegSoundRenderer::~FFmpegSoundRenderer() = default;

int32_t FFmpegSoundRenderer::VolumeFromGain(float gain) {
    if (!(gain > 0) || !std::isfinite(gain))
        return -10000;
    if (gain >= 1)
        return 0;
    return static_cast<int32_t>((gain - 1.0f) * 4000.0f);
}

int32_t FFmpegSoundRenderer::BalanceFromDirection(float x, float z) {
    if (x == 0 || !std::isfinite(x) || !std::isfinite(z))
        return 0;
    if (z == 0)
        return x > 0 ? 10000 : -10000;
    return static_cast<int32_t>(static_cast<double>(x) / std::sqrt(double(x) * x + double(z) * z) * 10000.0);
}

void FFmpegSoundRenderer::Update(bool playing, bool paused, float fraction, bool loop, float& outFraction) {
    outFraction = fraction;
    if (!m_buffer)
        return;
    // Hundredths of a decibel to an amplitude factor.
    const float gain = m_volume <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(m_volume) / 2000.0f);
    // The balance as a direction in the horizontal plane ahead of the listener.
    const float side = static_cast<float>(m_balance) / 10000.0f;
    m_buffer->BeginUse();
    m_buffer->SetVolume(gain);
    m_buffer->SetPosition(Vec3<float>(side, 0, -std::sqrt(std::max(0.0f, 1 - side * side))));
    m_buffer->SetPitch(m_rate);
    m_buffer->Update(playing && !paused, fraction, loop);
    m_buffer->EndUse();
}

void FFmpegSoundRenderer::SetVolume(float gain) {
    m_volume = VolumeFromGain(gain);
}

float FFmpegSoundRenderer::GetDuration() {
    return m_buffer ? m_buffer->GetDuration() : 0.0f;
}

void FFmpegSoundRenderer::SetDirection(float x, float /*y*/, float z) {
    m_balance = BalanceFromDirection(x, z);
}

void FFmpegSoundRenderer::SetRate(float rate) {
    // A track cannot run backwards or stand still: such a rate is refused and the last one kept, as a
    // media player's graph refuses it.
    if (rate > 0 && std::isfinite(rate))
        m_rate = rate;
}

void FFmpegSoundRenderer::EndFrame() {
    // A track nobody used in the frame had no Update either: the buffer's end of frame stops it.
    if (m_buffer)
        m_buffer->EndFrame();
    m_users = 0;
}

} // namespace core
