#pragma once

namespace core {

// A sound track that plays itself (the sound of a movie or of a self-playing decoder). Users
// call AddUser for every use in a frame; EndFrame silences a track nobody used.
class SoundRendererBase {
public:
    virtual ~SoundRendererBase() = default;

    virtual void Update(bool playing, bool paused, float fraction, bool loop, float& outFraction) = 0;
    // A gain of 0 silences the track.
    virtual void SetVolume(float gain) = 0;
    virtual float GetDuration() = 0;
    // The direction of the source relative to the listener, which sets the balance.
    virtual void SetDirection(float x, float y, float z) = 0;
    virtual void SetRate(float rate) = 0;
    virtual bool HasAudio() = 0;
    virtual bool IsInUse() = 0;
    virtual void AddUser() = 0;
    virtual void EndFrame() = 0;
};

} // namespace core
