/*
 * Carries the sounds heard in a frame to the audio device. RenderSound and RenderSound2D find a
 * node's source through the cache kept on the clip or movie, work out gain and place, and end in
 * Drive for sample buffers or in _HearTrack for tracks that play themselves. Both open one
 * deferred batch on the device, which Commit closes, and enter the sound in this frame's list.
 * UpdateSounds then ends the frame and makes this frame's lists the last frame's. SetTransform has
 * to come before the RenderSound it applies to, since the transform is read at the moment of
 * hearing.
 */
#include "media/OpenALAudioEngine.h"

#include "media/SoundEllipsoid.h"
#include "media/SoundSourceCaches.h"
#include "media/StaticSoundBuffer.h"
#include "platform/audio/AudioDevice.h"
#include "core/module/SoundRendererBase.h"
#include "nodes/appearance/MovieTexture.h"
#include "nodes/sound/AudioClip.h"
#include "nodes/sound/Sound.h"
#include "nodes/sound/Sound2D.h"
#include "services/Registry.h"

#include <algorithm>
#include <cmath>

namespace core {

OpenALAudioEngine* OpenALAudioEngine::Create(Registry* registry) {
    // The device is opened before the engine is built, so an engine that exists has one and the
    // other methods use m_device without a null check. The caller owns the returned object.
    std::unique_ptr<AudioDevice> device = AudioDevice::Open();
    if (!device)
        return nullptr;
    return new OpenALAudioEngine(registry, std::move(device));
}

OpenALAudioEngine::OpenALAudioEngine(Registry* registry, std::unique_ptr<AudioDevice> device)
    : m_registry(registry), m_device(std::move(device)), m_transform(Matrix4<float>::Identity()) {
    ApplySettings();
}

OpenALAudioEngine::~OpenALAudioEngine() {
    ClearSounds();
}

void OpenALAudioEngine::ApplySettings() {
    if (m_registry)
        m_registry->GetSetting("config/audio/enabled", m_enabled);
}

// Releases the engine's shares only: a buffer or track lives on while the cache of its clip or
// movie holds it.
void OpenALAudioEngine::ClearSounds() {
    m_lastFrame.clear();
    m_thisFrame.clear();
    m_lastFrameTracks.clear();
    m_thisFrameTracks.clear();
}

void OpenALAudioEngine::Commit() {
    // A frame in which nothing was heard opened no batch, so there is none to commit.
    if (m_deferring)
        m_device->CommitDeferred();
    m_deferring = false;
}

void OpenALAudioEngine::BeginHearing() {
    m_hearingWalks = true;
    m_hearingOpen = true;
}

void OpenALAudioEngine::UpdateSounds() {
    // Once BeginHearing has been called, a second UpdateSounds before the next BeginHearing does
    // nothing. Without this it would age the lists twice, and sounds heard in the latest frame
    // would be ended as if a frame had passed without them. An engine on which BeginHearing is
    // never called ends a frame at each call.
    if (m_hearingWalks && !m_hearingOpen)
        return;
    m_hearingOpen = false;
    // Drive takes a sound out of m_lastFrame when it is heard again, so those still here were
    // heard in the previous frame but not in this one. This second EndFrame, with no use in
    // between, is the one that silences them.
    for (const auto& source : m_lastFrame)
        source->EndFrame();
    for (const auto& source : m_thisFrame)
        source->EndFrame();
    // Cleared before the swap so that the next frame starts with an empty m_thisFrame.
    m_lastFrame.clear();
    std::swap(m_lastFrame, m_thisFrame);
    for (const auto& track : m_lastFrameTracks)
        track->EndFrame();
    for (const auto& track : m_thisFrameTracks)
        track->EndFrame();
    m_lastFrameTracks.clear();
    std::swap(m_lastFrameTracks, m_thisFrameTracks);
}

void OpenALAudioEngine::Drive(const std::shared_ptr<SoundBufferBase>& source, float gain,
                              const Vec3<float>& position, const SoundPlayState& state, float& outFraction) {
    // The first sound of a frame opens the batch, whether it comes through here or through
    // _HearTrack; later ones join it until Commit.
    if (!m_deferring) {
        m_device->BeginDeferred();
        m_deferring = true;
    }
    // A use count of zero marks the first hearing in this frame. EndUse raises the count, so a
    // second node hearing the same clip does not enter the sound twice. The test has to stay ahead
    // of EndUse.
    if (source->GetUseCount() == 0) {
        m_thisFrame.push_back(source);
        // Left in both lists, the sound would get EndFrame twice at the end of this frame.
        m_lastFrame.erase(std::remove(m_lastFrame.begin(), m_lastFrame.end(), source), m_lastFrame.end());
    }
    source->BeginUse();
    source->SetVolume(SoundBufferBase::DeviceGain(gain));
    source->SetPosition(position);
    source->SetPitch(state.pitch);
    // Update reports no position for a buffer, so the fraction asked for is given back as the one
    // reached.
    outFraction = state.fraction;
    source->Update(state.playing && !state.paused, state.fraction, state.loop);
    source->EndUse();
}

bool OpenALAudioEngine::HearSound(const std::shared_ptr<SoundBufferBase>& source, const SoundEllipsoid& ellipsoid,
                                  const Vec3<float>& location, bool spatialize, const SoundPlayState& state,
                                  float& outFraction) {
    if (!m_enabled || !source)
        return false;
    // The listener, at the eye's origin, in the Sound node's coordinates.
    Matrix4<float> inverse = m_transform;
    inverse.Invert();
    Vec3<float> listener(0, 0, 0);
    inverse.TransformPoint(listener);
    float gain = 0;
    // Out of range the sound is not driven. If it was heard in the last frame it stays in that
    // list, and UpdateSounds silences it.
    if (!ellipsoid.Gain(listener, gain))
        return false;
    // A sound that is not spatialized stays at the eye's origin, where the listener is, whatever
    // the node's location.
    Vec3<float> position(0, 0, 0);
    if (spatialize) {
        position = location;
        m_transform.TransformPoint(position);
    }
    // Distance and intensity multiply before the conversion to decibels: 0.5 from the ellipsoid
    // and an intensity of 0.5 give 0.25, which DeviceGain turns into -15 dB.
    Drive(source, gain * state.intensity, position, state, outFraction);
    return true;
}

bool OpenALAudioEngine::HearSound2D(const std::shared_ptr<SoundBufferBase>& source, float x, float y,
                                    const SoundPlayState& state, float& outFraction) {
    if (!m_enabled || !source)
        return false;
    Drive(source, state.intensity, Vec3<float>(x, y, 1), state, outFraction);
    return true;
}

namespace {

// What the clip's time asks of its sound.
SoundPlayState ClipPlayState(AudioClip& clip, float intensity) {
    SoundPlayState state;
    state.playing = clip.GetIsActiveField().GetValue();
    state.paused = clip.GetIsPausedField().GetValue();
    state.fraction = clip.GetPosition();
    state.loop = clip.GetLoopField().GetValue();
    state.pitch = clip.pitch.GetValue();
    state.intensity = intensity;
    return state;
}

} // namespace

std::shared_ptr<SoundBufferBase> OpenALAudioEngine::_ClipSound(NodeBase* source, float intensity,
                                                              SoundPlayState& state) {
    auto* clip = dynamic_cast<AudioClip*>(ResolveProtoInstance(source));
    if (!clip)
        return nullptr;
    const std::shared_ptr<SoundBufferBase>& buffer = AudioClipSoundCache::Of(*clip, m_registry, m_device).GetBuffer();
    // Null also for a clip that plays through a track or is still downloading; `state` is then
    // left as it was, and the callers go on to try the track.
    if (!buffer)
        return nullptr;
    state = ClipPlayState(*clip, intensity);
    return buffer;
}

void OpenALAudioEngine::RenderSound(NodeBase* node) {
    auto* sound = dynamic_cast<Sound*>(node);
    if (!sound || !m_enabled)
        return;
    auto* shape = dynamic_cast<SoundShapeCache*>(sound->GetRenderCache());
    if (!shape) {
        auto made = std::make_unique<SoundShapeCache>();
        // The pointer is taken before ownership moves to the node, which keeps the shape for later
        // frames; Refresh recomputes it only when the node has marked it out of date.
        shape = made.get();
        sound->SetRenderCache(std::move(made));
    }
    shape->Refresh(*sound);
    NodeBase* source = ResolveProtoInstance(sound->source.GetNode());
    const bool movie = dynamic_cast<MovieTexture*>(source) != nullptr;
    SoundPlayState state;
    const std::shared_ptr<SoundBufferBase> buffer =
        movie ? nullptr : _ClipSound(sound->source.GetNode(), sound->intensity.GetValue(), state);
    if (buffer) {
        float reached = 0;
        if (HearSound(buffer, shape->GetEllipsoid(), sound->location.GetValue(), sound->spatialize.GetValue(), state,
                      reached))
            static_cast<AudioClip*>(source)->SetPlaybackFraction(reached);
        // Leaves even when the listener was out of range, since a clip with a buffer has no track
        // to try.
        return;
    }
    // A track that plays itself: a movie's sound, or a clip in a compressed format.
    Matrix4<float> inverse = m_transform;
    inverse.Invert();
    Vec3<float> listener(0, 0, 0);
    inverse.TransformPoint(listener);
    float gain = 0;
    if (!source || !shape->GetEllipsoid().Gain(listener, gain))
        return;
    Vec3<float> position = sound->location.GetValue();
    m_transform.TransformPoint(position);
    // A track takes a direction, which a zero vector would not give, so a sound that is not
    // spatialized is put straight ahead of the eye.
    const Vec3<float> eye = sound->spatialize.GetValue() ? position : Vec3<float>(0, 0, -1);
    if (movie)
        _HearMovie(source, gain * sound->intensity.GetValue(), eye);
    else
        _HearClipTrack(source, gain * sound->intensity.GetValue(), eye);
}

// The source must already be known to be a MovieTexture, because the cast is unchecked. Both
// callers test it first.
void OpenALAudioEngine::_HearMovie(NodeBase* source, float gain, const Vec3<float>& eye) {
    auto& movie = static_cast<MovieTexture&>(*source);
    // A movie played in reverse asks its sound for the mirrored place; the track itself runs forwards.
    const float speed = movie.speed.GetValue();
    SoundPlayState state;
    state.playing = movie.GetIsActiveField().GetValue();
    state.paused = movie.GetIsPausedField().GetValue();
    // At speed -1 and movie fraction 0.25 the sound is asked for 0.75.
    state.fraction = speed < 0 ? 1.0f - movie.GetFraction() : movie.GetFraction();
    state.loop = movie.GetLoopField().GetValue();
    state.pitch = speed;
    // The movie's playbackFraction is its pictures' to report.
    float reached = state.fraction;
    const MovieSoundCache& cache = MovieSoundCache::Of(movie, m_registry, m_device);
    if (cache.GetBuffer()) {
        // A buffer gets the size of the speed without its sign, and 1 for a stopped movie: -2
        // gives 2, 0 gives 1. A track gets the signed speed.
        state.pitch = speed != 0.0f ? std::fabs(speed) : 1.0f;
        Drive(cache.GetBuffer(), gain, eye, state, reached);
        return;
    }
    _HearTrack(cache.GetRenderer(), gain, eye, state, reached);
}

bool OpenALAudioEngine::_HearTrack(const std::shared_ptr<SoundRendererBase>& track, float gain,
                                   const Vec3<float>& eye, const SoundPlayState& state, float& reached) {
    if (!track)
        return false;
    if (!m_deferring) {
        m_device->BeginDeferred();
        m_deferring = true;
    }
    // The same bookkeeping as in Drive, with IsInUse in place of the use count; it has to be asked
    // before AddUser.
    if (!track->IsInUse()) {
        m_thisFrameTracks.push_back(track);
        m_lastFrameTracks.erase(std::remove(m_lastFrameTracks.begin(), m_lastFrameTracks.end(), track),
                                m_lastFrameTracks.end());
    }
    track->AddUser();
    // The gain goes to the track as it is, without the decibel curve of DeviceGain that buffers
    // get.
    track->SetVolume(gain);
    track->SetDirection(eye.x, eye.y, eye.z);
    track->SetRate(state.pitch);
    track->Update(state.playing, state.paused, state.fraction, state.loop, reached);
    return true;
}

bool OpenALAudioEngine::_HearClipTrack(NodeBase* source, float gain, const Vec3<float>& eye) {
    auto* clip = dynamic_cast<AudioClip*>(ResolveProtoInstance(source));
    if (!clip)
        return false;
    const std::shared_ptr<SoundRendererBase>& track = AudioClipSoundCache::Of(*clip, m_registry, m_device).GetRenderer();
    if (!track)
        return false;
    float reached = 0;
    // The play state's intensity is a plain 1 because the caller has already multiplied it into
    // the gain.
    if (_HearTrack(track, gain, eye, ClipPlayState(*clip, 1), reached))
        clip->SetPlaybackFraction(reached);
    return true;
}

void OpenALAudioEngine::RenderSound2D(NodeBase* node) {
    auto* sound = dynamic_cast<Sound2D*>(node);
    if (!sound || !m_enabled)
        return;
    // The location is used directly as eye-space x and y, so the current transform plays no part
    // here.
    const Vec2<float> at = sound->location.GetValue();
    if (NodeBase* source = ResolveProtoInstance(sound->source.GetNode()); source && dynamic_cast<MovieTexture*>(source)) {
        _HearMovie(source, sound->intensity.GetValue(), Vec3<float>(at.x, at.y, 1));
        return;
    }
    SoundPlayState state;
    const std::shared_ptr<SoundBufferBase> buffer = _ClipSound(sound->source.GetNode(), sound->intensity.GetValue(), state);
    if (!buffer) {
        _HearClipTrack(sound->source.GetNode(), sound->intensity.GetValue(), Vec3<float>(at.x, at.y, 1));
        return;
    }
    float reached = 0;
    if (HearSound2D(buffer, at.x, at.y, state, reached))
        static_cast<AudioClip*>(ResolveProtoInstance(sound->source.GetNode()))->SetPlaybackFraction(reached);
}

void RegisterAudioEngine(Registry& registry) {
    registry.RegisterModule(kModuleAudioEngine,
                            [](Registry* r) -> ModuleBase* { return OpenALAudioEngine::Create(r); });
}

SPtr<AudioEngineBase> CreateAudioEngineOnce(Registry& registry, bool& tried) {
    if (tried)
        return nullptr;
    // Set before the attempt, so a failure is not repeated. A later call answers null after a
    // success too: the caller must keep the engine from the first call.
    tried = true;
    SPtr<AudioEngineBase> engine(dynamic_cast<AudioEngineBase*>(registry.CreateModule(kModuleAudioEngine)));
    if (!engine)
        registry.LogWarning("Unable to initialize sound");
    return engine;
}

} // namespace core
