/*
 * Builds small WAV files in memory and writes them to disk. FormatChunk and SineSamples make chunk
 * bodies, WavFile wraps bodies in their ids and sizes, and WriteFileBytes puts the result in a
 * file. PutWavLe lays down the numbers, low byte first, as RIFF wants them.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace core::test {

// Takes a size of up to 4: a larger one would shift the 32-bit value by 32 or more, which is
// undefined. 0x1234 in two bytes gives 34 12.
inline void PutWavLe(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A RIFF/WAVE file of the given chunks, each given as id and body.
inline std::vector<uint8_t> WavFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                                    int64_t riffSize = -1) {
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& [id, data] : chunks) {
        body.insert(body.end(), id.begin(), id.end());
        PutWavLe(body, static_cast<uint32_t>(data.size()), 4);
        body.insert(body.end(), data.begin(), data.end());
        // Chunks start at even offsets. The pad byte is not counted in the size written above, so
        // a reader has to step over it itself.
        if (data.size() % 2)
            body.push_back(0);
    }
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    PutWavLe(bytes, riffSize >= 0 ? static_cast<uint32_t>(riffSize) : static_cast<uint32_t>(body.size()), 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

inline std::vector<uint8_t> FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> fmt;
    // The division drops fractions: 2 channels of 16 bits give 4, but 1 channel of 4 bits gives 0,
    // so such a format needs its byte rate and block size patched afterwards.
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    PutWavLe(fmt, tag, 2);
    PutWavLe(fmt, channels, 2);
    PutWavLe(fmt, rate, 4);
    PutWavLe(fmt, rate * block, 4);
    PutWavLe(fmt, block, 2);
    PutWavLe(fmt, bits, 2);
    return fmt;
}

// Mono 16-bit samples of a sine at full scale times the amplitude.
inline std::vector<uint8_t> SineSamples(double frequency, uint32_t rate, double seconds, double amplitude = 0.8) {
    std::vector<uint8_t> data;
    const auto count = static_cast<uint32_t>(rate * seconds);
    for (uint32_t i = 0; i < count; ++i) {
        const auto value = static_cast<int16_t>(std::lround(32767 * amplitude * std::sin(2 * M_PI * frequency * i / rate)));
        PutWavLe(data, static_cast<uint16_t>(value), 2);
    }
    return data;
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace core::test
