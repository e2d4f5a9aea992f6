/*
 * Gives the engine one table of makers for the FFmpeg-backed readers and writers, found through a
 * single unmangled symbol.
 */
#include "media/FFmpegPictureDecoder.h"
#include "media/FFmpegSoundLoader.h"
#include "media/MediaCodecLibrary.h"
#include "media/video/AVIEncoder.h"
#include "media/video/AVILoader.h"
#include "media/video/FFmpegPushingDecoder.h"
#include "media/video/FFmpegVideoWriter.h"

extern "C" const core::MediaCodecFunctions* KelvraMediaCodecFunctions() {
    using namespace core;
    // The entries are matched by position, so they must follow the member order of
    // MediaCodecFunctions; swapping two of the same type would still compile.
    static const MediaCodecFunctions functions{
        []() -> SoundLoaderBase* { return new FFmpegSoundLoader(); },
        []() -> ModuleBase* { return new AVILoader(); },
        []() -> ModuleBase* { return new FFmpegPushingDecoder(); },
        []() -> VideoEncoderBase* { return new AVIEncoder(); },
        []() -> VideoEncoderBase* { return new WMVEncoder(); },
        [](const std::string& name) { return FFmpegVideoWriter::HasEncoder(name); },
        &DecodeFirstGifPicture,
    };
    return &functions;
}
