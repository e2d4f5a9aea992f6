#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

class ModuleBase;
class Registry;
class SoundLoaderBase;
class VideoEncoderBase;

// Where a decoded picture is converted to, asked once its size and whether every pixel is opaque are
// known: rows of `stride` bytes for the whole picture, RGB when opaque, else RGBA; null refuses it.
using PictureRows = uint8_t* (*)(void* owner, int32_t width, int32_t height, bool opaque, size_t& stride);

// What the codec library makes: FFmpeg's decoders and encoders live in a library of their own beside the
// engine, opened with the first movie, compressed sound, GIF picture or recording, so that a world without one never
// loads FFmpeg and the many libraries it brings. Each maker returns a new object owned by the caller.
struct MediaCodecFunctions {
    // Any sound FFmpeg decodes, delivered as 16-bit PCM of at most two channels.
    SoundLoaderBase* (*newSoundDecoder)();
    // The movie readers in the order they are asked: AVI files, then every other movie, stream or device.
    ModuleBase* (*newAviReader)();
    ModuleBase* (*newMovieDecoder)();
    VideoEncoderBase* (*newAviEncoder)();
    VideoEncoderBase* (*newWmvEncoder)();
    bool (*hasVideoEncoder)(const std::string& name);
    // The first picture of a GIF file held in memory, converted top-down into the rows `rows` gives its
    // owner; false with a reason.
    bool (*decodeFirstGifPicture)(const uint8_t* bytes, size_t size, int64_t mostPixels, PictureRows rows, void* owner,
                                  std::string& reason);
};

constexpr const char* kMediaCodecLibrary = "libKelvraMedia.so";
constexpr const char* kMediaCodecEntry = "KelvraMediaCodecFunctions";
using MediaCodecEntryFunction = const MediaCodecFunctions* (*)();

// The library's makers, the library opened on the first call; null when it cannot be opened, which is
// logged once (to the registry given, else to the standard error).
const MediaCodecFunctions* MediaCodecs(Registry* registry = nullptr);

} // namespace core

extern "C" const core::MediaCodecFunctions* KelvraMediaCodecFunctions();
