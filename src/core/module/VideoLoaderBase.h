#pragma once

#include <cstdint>
#include <string>

#include "core/module/ContentHandlerBase.h"

namespace core {

class BrowserContext;
class SoundLoaderBase;
class SoundRendererBase;

// A movie decoder.
class VideoLoaderBase : public ContentHandlerBase {
public:
    virtual bool Open(BrowserContext* browser, const std::string& url) = 0;
    // Seconds.
    virtual float GetDuration() = 0;
    // Decodes the frame at the fraction; true when a new frame was produced.
    virtual bool UpdateFrame(bool playing, bool paused, float fraction, bool loop, float& outFraction) = 0;
    virtual const uint8_t* GetFrameData() = 0;
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetPixelFormat() = 0;

    virtual bool HasSoundLoader() { return false; }
    virtual bool HasSoundRenderer() { return false; }
    // A loader for the movie's sound track, owned by the caller, or null.
    virtual SoundLoaderBase* CreateSoundLoader() { return nullptr; }
    // A renderer for the movie's sound track, owned by the caller, or null.
    virtual SoundRendererBase* CreateSoundRenderer() { return nullptr; }

    // Streaming and texture hand-over, for decoders that push frames themselves.
    virtual bool PushesFrames() { return false; }
    virtual bool IsTopDown() { return false; }
    virtual bool Initialize(void* /*frameSink*/, int32_t /*pixelFormat*/) { return false; }
    virtual bool Start() { return false; }
    virtual bool SetRate(float /*rate*/) { return false; }
    // Ends the hand-over: when it returns, the frame sink given to Initialize is no longer used.
    virtual void Stop() {}
    virtual bool IsStream(const std::string& /*url*/) { return false; }
};

} // namespace core
