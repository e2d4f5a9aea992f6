#pragma once

#include <cstdint>

namespace core {

// The format of decoded sound samples, laid out as a wave file's format block.
struct WaveFormat {
    uint16_t formatTag = 1; // PCM
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

} // namespace core
