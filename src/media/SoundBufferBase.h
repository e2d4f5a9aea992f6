#pragma once

#include <cstdint>

#include "core/math/Vec3.h"

namespace core {

class Registry;

// A sound ready to play on the device, as the audio engine drives it each frame: every node that hears
// it is one use (BeginUse, the settings, Update, EndUse), and EndFrame silences a sound nobody used.
// The node's time decides when the sound runs and where it should be; the buffer follows.
class SoundBufferBase {
public:
    virtual ~SoundBufferBase() = default;

    // Reads what it needs from the loader and makes the device objects; false leaves it unusable.
    virtual bool Create() = 0;
    virtual float GetDuration() const { return m_duration; }

    virtual void BeginUse() = 0;
    virtual void Update(bool play, float fraction, bool loop) = 0;
    // The device's amplitude factor, 0..1 (see DeviceGain).
    virtual void SetVolume(float amplitude) = 0;
    // A pitch the device refuses is logged once and answered false.
    virtual bool SetPitch(float pitch) = 0;
    virtual void SetPosition(const Vec3<float>& eyePosition) = 0;
    virtual void EndUse() { ++m_useCount; }
    virtual void EndFrame() = 0;
    virtual uint32_t GetUseCount() const { return m_useCount; }

    // A node's gain as the device's amplitude factor. The gain g sets the sound's level in hundredths of a
    // decibel, (int)((g - 1) x 2000) within -10000..0: gain 1 is 0 dB, 0.5 is -10 dB and 0 is -20 dB,
    // which is quiet but not silent.
    static float DeviceGain(float gain);

protected:
    // Logs the first pitch the device refuses, through registry when there is one; answers false.
    bool RefusePitch(Registry* registry, float pitch);

    float m_duration = -1;
    uint32_t m_useCount = 0;

private:
    bool m_pitchRefusalLogged = false;
};

} // namespace core
