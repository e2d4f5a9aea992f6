#include "media/SoundBufferBase.h"

#include "services/Registry.h"

#include <sstream>

namespace core {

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
