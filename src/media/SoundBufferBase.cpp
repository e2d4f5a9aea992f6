/*
 * Turns a node's gain into an amplitude and reports refused pitches once for each sound.
 */
#include "media/SoundBufferBase.h"

#include "services/Registry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace core {

float SoundBufferBase::DeviceGain(float gain) {
    // NaN would pass through the clamp, and converting it to int is undefined. Gains above 1 end
    // at 0 dB.
    if (!std::isfinite(gain))
        return 0.0f;
    const double level = std::clamp(static_cast<double>(gain) - 1.0, -5.0, 0.0);
    const int hundredthsOfDecibel = static_cast<int>(level * 2000.0);
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

bool SoundBufferBase::RefusePitch(Registry* registry, float pitch) {
    if (!m_pitchRefusalLogged && registry) {
        std::ostringstream line;
        line << "Sound playback rate " << pitch << " refused";
        registry->LogWarning(line.str());
    }
    m_pitchRefusalLogged = true;
    return false;
}

} // namespace core
