/*
 * Wraps one OpenAL device and context behind calls that take plain integer names. Open makes the
 * context current, and the other methods depend on that, since most AL calls name no context and
 * act on the current one. Sounds are either a single buffer given to CreateSource or a queue fed
 * by FillBuffer and QueueBuffer and drained by UnqueuePlayed. The caller owns the buffers and
 * sources and deletes them before the device goes.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>

namespace core {

namespace {

ALCdevice* AlDevice(void* device) {
    return static_cast<ALCdevice*>(device);
}

} // namespace

// The object is made only once the context is current, so the error paths before it free the
// handles by hand and the destructor never sees half of the pair.
std::unique_ptr<AudioDevice> AudioDevice::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> made(new AudioDevice());
    made->m_device = device;
    made->m_context = context;
    alDistanceModel(AL_NONE);
    alDopplerFactor(1.0f);
    // The first three numbers are the direction looked in, the last three the up direction.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, 1.0f);
    return made;
}

// The order matters: a context must not be current when it is destroyed, and a device cannot be
// closed while it still has contexts.
AudioDevice::~AudioDevice() {
    alcMakeContextCurrent(nullptr);
    if (m_context)
        alcDestroyContext(static_cast<ALCcontext*>(m_context));
    if (m_device)
        alcCloseDevice(AlDevice(m_device));
}

namespace {

// 0 stands for a layout with no core AL format, such as 24 bits or six channels; callers turn it
// away before they touch the library.
ALenum AlSampleFormat(int channels, int bitsPerSample) {
    if (channels == 1)
        return bitsPerSample == 8 ? AL_FORMAT_MONO8 : bitsPerSample == 16 ? AL_FORMAT_MONO16 : 0;
    if (channels == 2)
        return bitsPerSample == 8 ? AL_FORMAT_STEREO8 : bitsPerSample == 16 ? AL_FORMAT_STEREO16 : 0;
    return 0;
}

} // namespace

bool AudioDevice::FillBuffer(uint32_t buffer, const void* data, size_t bytes, int channels, int bitsPerSample,
                             uint32_t sampleRate) {
    const ALenum format = AlSampleFormat(channels, bitsPerSample);
    // ALsizei is a signed 32-bit number, so a larger byte count would turn negative in the cast
    // below.
    if (format == 0 || sampleRate == 0 || bytes > 0x7FFFFFFF || buffer == 0)
        return false;
    // AL keeps the first error until it is read. Reading it here drops an older one, so that the
    // check below speaks for this upload alone.
    alGetError();
    alBufferData(buffer, format, data, static_cast<ALsizei>(bytes), static_cast<ALsizei>(sampleRate));
    return alGetError() == AL_NO_ERROR;
}

void AudioDevice::QueueBuffer(uint32_t source, uint32_t buffer) {
    ALuint name = buffer;
    alSourceQueueBuffers(source, 1, &name);
}

size_t AudioDevice::UnqueuePlayed(uint32_t source, uint32_t* buffers, size_t most) {
    ALint played = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
    size_t count = 0;
    // Both limits hold: with 3 buffers played and most = 2, two are taken and the third stays
    // queued for the next call.
    while (played-- > 0 && count < most) {
        ALuint name = 0;
        alSourceUnqueueBuffers(source, 1, &name);
        buffers[count++] = name;
    }
    return count;
}

// Stopping comes first because AL refuses to change the buffer of a playing source; stopping also
// marks the queued buffers as played. Setting buffer 0 then releases them all, and they can be
// refilled or deleted.
void AudioDevice::ClearQueue(uint32_t source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
}

uint32_t AudioDevice::CreateBuffer(const void* data, size_t bytes, int channels, int bitsPerSample,
                                   uint32_t sampleRate) {
    const ALenum format = AlSampleFormat(channels, bitsPerSample);
    if (format == 0 || sampleRate == 0 || bytes > 0x7FFFFFFF)
        return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    alBufferData(buffer, format, data, static_cast<ALsizei>(bytes), static_cast<ALsizei>(sampleRate));
    if (alGetError() != AL_NO_ERROR) {
        // The name exists already when the upload is refused, so it is given back here.
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void AudioDevice::DeleteBuffer(uint32_t buffer) {
    ALuint name = buffer;
    if (name)
        alDeleteBuffers(1, &name);
}

// Passing buffer 0 gives a source without a sound of its own, which is what a queue needs: AL does
// not let a source with a fixed buffer take queued ones.
uint32_t AudioDevice::CreateSource(uint32_t buffer) {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return source;
}

void AudioDevice::DeleteSource(uint32_t source) {
    ALuint name = source;
    if (!name)
        return;
    alSourceStop(name);
    alDeleteSources(1, &name);
}

void AudioDevice::Play(uint32_t source) {
    alSourcePlay(source);
}

void AudioDevice::Stop(uint32_t source) {
    alSourceStop(source);
}

bool AudioDevice::IsPlaying(uint32_t source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AudioDevice::SetLooping(uint32_t source, bool looping) {
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void AudioDevice::SetByteOffset(uint32_t source, uint32_t byte) {
    alSourcei(source, AL_BYTE_OFFSET, static_cast<ALint>(byte));
}

uint32_t AudioDevice::GetByteOffset(uint32_t source) {
    ALint byte = 0;
    alGetSourcei(source, AL_BYTE_OFFSET, &byte);
    // The value stays 0 when the query fails, so a bad source reads as the start.
    return byte > 0 ? static_cast<uint32_t>(byte) : 0;
}

void AudioDevice::SetGain(uint32_t source, float gain) {
    // AL rejects a negative gain; here it becomes silence, and so does NaN, for which the
    // comparison is false.
    alSourcef(source, AL_GAIN, gain > 0.0f ? gain : 0.0f);
}

bool AudioDevice::SetPitch(uint32_t source, float pitch) {
    // Written as a negation so that NaN is refused too.
    if (!(pitch > 0.0f))
        return false;
    alGetError();
    alSourcef(source, AL_PITCH, pitch);
    return alGetError() == AL_NO_ERROR;
}

void AudioDevice::SetPosition(uint32_t source, float x, float y, float z) {
    alSource3f(source, AL_POSITION, x, y, z);
    // The library places only one-channel sounds; a stereo sound is panned by turning its two channels
    // towards the side the source lies on, by the sine of its bearing (full left or right at the side).
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    ALint channels = 1;
    if (buffer > 0)
        alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &channels);
    if (channels < 2 || !alIsExtensionPresent("AL_EXT_STEREO_ANGLES"))
        return;
    // Only x and z count: height is ignored, and a source behind pans like one ahead. x = 3, z =
    // -4 gives 3 / 5 = 0.6; x = z = 0 stays centred.
    float pan = 0.0f;
    if (x != 0.0f)
        pan = z != 0.0f ? x / std::sqrt(x * x + z * z) : (x > 0.0f ? 1.0f : -1.0f);
    // Angles count anticlockwise from straight ahead: the left channel at +30 degrees, the right at -30.
    constexpr float kDegree = 3.14159265f / 180.0f;
    // Pan 0 keeps +30 and -30. Pan 1 brings both channels to -90 (30 - 120 and -30 - 60), pan -1
    // both to +90. The channel that starts on the far side has 120 degrees to travel and the near
    // one 60, hence the two slopes. Pan 0.6 gives -42 and -66.
    const float left = (pan >= 0.0f ? 30.0f - 120.0f * pan : 30.0f - 60.0f * pan) * kDegree;
    const float right = (pan >= 0.0f ? -30.0f - 60.0f * pan : -30.0f - 120.0f * pan) * kDegree;
    const ALfloat angles[2] = {left, right};
    alSourcefv(source, AL_STEREO_ANGLES, angles);
}

// Must be paired with CommitDeferred, which lets the held settings through.
void AudioDevice::BeginDeferred() {
    alcSuspendContext(static_cast<ALCcontext*>(m_context));
}

void AudioDevice::CommitDeferred() {
    alcProcessContext(static_cast<ALCcontext*>(m_context));
}

} // namespace core
