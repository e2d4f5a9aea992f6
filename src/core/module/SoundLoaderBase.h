#pragma once

#include <cstdint>
#include <string>

#include "core/module/ContentHandlerBase.h"

namespace core {

class SoundRendererBase;
struct WaveFormat;

// A sound decoder: delivers sample bytes, or plays the file itself through a renderer.
class SoundLoaderBase : public ContentHandlerBase {
public:
    // On success the read position is at the first sample byte.
    virtual bool Open(const std::string& path) = 0;
    virtual bool Close() = 0;
    // Fewer bytes than asked (0 at the end) with true is the end of the data; false is an error.
    virtual bool Read(uint8_t* buffer, uint32_t count, uint32_t& bytesRead) = 0;
    virtual bool Skip(int64_t count) = 0;
    virtual bool Rewind() = 0;
    virtual uint32_t GetDataSize() = 0;
    virtual float GetDuration() = 0;
    // Owned by the loader.
    virtual const WaveFormat* GetFormat() = 0;
    // True when the loader plays the file itself instead of delivering data.
    virtual bool HasRenderer() { return false; }
    // A new renderer owned by the caller, or null.
    virtual SoundRendererBase* CreateSoundRenderer() { return nullptr; }
    // Why the last Open failed, as a line for the log; empty when it did not, or when the loader cannot tell.
    virtual std::string GetOpenFailure() const { return {}; }
};

} // namespace core
