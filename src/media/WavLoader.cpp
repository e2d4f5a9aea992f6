/*
 * Parses RIFF/WAVE files by hand, serves their sample bytes and picks the loader a sound file
 * gets. Open walks the chunks, filling in the format and noting where the samples start and how
 * long they run. Read, Skip and Rewind then move the file handle and m_position together inside
 * that span, so both must change as a pair. OpenSoundFile tries this parser first and keeps it for
 * formats the output takes directly; otherwise it opens the same path again with the codec
 * library's decoder.
 */
#include "media/WavLoader.h"

#include "media/MediaCodecLibrary.h"

#include "services/media/MediaType.h"
#include "services/util/FileUtils.h"

#include <algorithm>
#include <cstring>

namespace core {

namespace {

uint32_t WavLe32(const uint8_t* at) {
    // The bytes are widened before shifting: a plain uint8_t promotes to signed int, and a top
    // byte of 0x80 or more shifted by 24 would reach the sign bit. Bytes 10 27 00 00 give 0x2710,
    // or 10000.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

uint16_t WavLe16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

} // namespace

WavLoader::~WavLoader() {
    Close();
}

void WavLoader::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleSoundLoader, "wav");
    type.AddExtension("wav");
    type.AddMimeType("audio/wav");
    types.push_back(type);
}

bool WavLoader::Open(const std::string& path) {
    Close();
    // Close leaves the format as it was, so it is cleared here; otherwise a second file could
    // inherit values from the first.
    m_format = WaveFormat{};
    m_formatExtra.clear();
    m_file = OpenFileUtf8(path, "rb");
    if (!m_file)
        return false;
    bool ok = false;
    if (std::fseek(m_file, 0, SEEK_END) == 0) {
        // A failed ftell gives -1, which the end >= 12 test below turns down along with files too
        // short for the header.
        const long end = std::ftell(m_file);
        uint8_t riff[12];
        ok = end >= 12 && std::fseek(m_file, 0, SEEK_SET) == 0 && std::fread(riff, 1, 12, m_file) == 12 &&
             std::memcmp(riff, "RIFF", 4) == 0 && std::memcmp(riff + 8, "WAVE", 4) == 0;
        // The chunks lie inside both the RIFF chunk and the file, whichever ends first.
        const uint64_t limit = ok ? std::min<uint64_t>(static_cast<uint64_t>(end), uint64_t{WavLe32(riff + 4)} + 8) : 0;
        bool haveFormat = false, haveData = false;
        uint64_t at = 12;
        while (ok && at + 8 <= limit && !(haveFormat && haveData)) {
            uint8_t chunk[8];
            if (std::fseek(m_file, static_cast<long>(at), SEEK_SET) != 0 || std::fread(chunk, 1, 8, m_file) != 8)
                break;
            const uint32_t size = WavLe32(chunk + 4);
            const uint64_t body = at + 8;
            // The sum is 64-bit, so a size near 4 GiB cannot wrap round and pass.
            if (body + size > limit) {
                // A chunk that runs past the end: the file was cut short.
                ok = false;
                break;
            }
            if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
                uint8_t fields[16];
                if (size < 16 || std::fread(fields, 1, 16, m_file) != 16) {
                    ok = false;
                    break;
                }
                m_format.formatTag = WavLe16(fields);
                m_format.channels = WavLe16(fields + 2);
                m_format.samplesPerSecond = WavLe32(fields + 4);
                m_format.averageBytesPerSecond = WavLe32(fields + 8);
                m_format.blockAlign = WavLe16(fields + 12);
                m_format.bitsPerSample = WavLe16(fields + 14);
                // Formats other than PCM may carry a two-byte count and that many extra bytes
                // after the 16 fixed ones. With a chunk size of 50 the count may be at most 50 -
                // 18 = 32, and m_formatExtra then holds 34 bytes, the count included.
                if (m_format.formatTag != 1 && size >= 18) {
                    uint8_t extra[2];
                    if (std::fread(extra, 1, 2, m_file) != 2 || WavLe16(extra) > size - 18) {
                        ok = false;
                        break;
                    }
                    m_formatExtra.resize(2 + WavLe16(extra));
                    std::memcpy(m_formatExtra.data(), extra, 2);
                    if (m_formatExtra.size() > 2 &&
                        std::fread(m_formatExtra.data() + 2, 1, m_formatExtra.size() - 2, m_file) !=
                            m_formatExtra.size() - 2) {
                        ok = false;
                        break;
                    }
                }
                haveFormat = true;
            } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
                m_dataOffset = body;
                m_dataSize = size;
                haveData = true;
            }
            // Chunks start on even offsets: a body at 20 with size 5 puts the next header at 26,
            // not 25.
            at = body + size + (size & 1);
        }
        // Nothing below divides by a zero rate, block or channel count.
        ok = ok && haveFormat && haveData && m_format.channels > 0 && m_format.samplesPerSecond > 0 &&
             m_format.averageBytesPerSecond > 0 && m_format.blockAlign > 0;
    }
    if (!ok || !Rewind()) {
        Close();
        return false;
    }
    return true;
}

bool WavLoader::Close() {
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_dataSize = 0;
    m_position = 0;
    return true;
}

bool WavLoader::Rewind() {
    if (!m_file || std::fseek(m_file, static_cast<long>(m_dataOffset), SEEK_SET) != 0)
        return false;
    m_position = 0;
    return true;
}

bool WavLoader::Read(uint8_t* buffer, uint32_t count, uint32_t& bytesRead) {
    bytesRead = 0;
    if (!m_file || !buffer)
        return false;
    // m_position never exceeds m_dataSize, so the subtraction cannot wrap. At the end it gives 0,
    // and the call succeeds with bytesRead 0 instead of running into whatever follows the samples.
    const uint32_t want = std::min(count, m_dataSize - m_position);
    const size_t got = std::fread(buffer, 1, want, m_file);
    m_position += static_cast<uint32_t>(got);
    bytesRead = static_cast<uint32_t>(got);
    return got == want || !std::ferror(m_file);
}

bool WavLoader::Skip(int64_t count) {
    if (!m_file)
        return false;
    // With 1000 sample bytes and position 900, a skip of 500 stops at 1000 and one of -2000 stops
    // at 0.
    const int64_t target = std::clamp<int64_t>(int64_t{m_position} + count, 0, m_dataSize);
    if (std::fseek(m_file, static_cast<long>(m_dataOffset + static_cast<uint64_t>(target)), SEEK_SET) != 0)
        return false;
    m_position = static_cast<uint32_t>(target);
    return true;
}

float WavLoader::GetDuration() {
    // 88200 sample bytes at 44100 bytes per second last 2.0 seconds. After Close the size is 0,
    // and so is the duration.
    return m_format.averageBytesPerSecond > 0 ? static_cast<float>(m_dataSize) / m_format.averageBytesPerSecond : 0.0f;
}

SoundLoaderBase* OpenSoundFile(const std::string& path) {
    auto* loader = new WavLoader();
    // A file this parser refuses, or one without samples, ends here and is not offered to the
    // FFmpeg decoder.
    if (!loader->Open(path) || loader->GetDataSize() == 0) {
        delete loader;
        return nullptr;
    }
    if (loader->IsPcm() && loader->IsPlayableAsIs())
        return loader;
    // Compressed samples, and PCM of more than 16 bits or more than two channels, are turned into 16-bit
    // PCM of at most two channels by FFmpeg: the output takes nothing else.
    delete loader;
    const MediaCodecFunctions* codecs = MediaCodecs();
    SoundLoaderBase* decoder = codecs ? codecs->newSoundDecoder() : nullptr;
    if (!decoder)
        return nullptr;
    if (!decoder->Open(path)) {
        delete decoder;
        return nullptr;
    }
    return decoder;
}

} // namespace core
