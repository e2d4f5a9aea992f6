#pragma once

#include <memory>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/module/AudioEngineBase.h"
#include "core/module/SPtr.h"

namespace core {

class AudioClip;
class AudioDevice;
class Registry;
class SoundEllipsoid;
class SoundBufferBase;
class SoundRendererBase;

// What a Sound or Sound2D node asks of its source in one frame.
struct SoundPlayState {
    bool playing = false;
    bool paused = false;
    float fraction = 0;
    bool loop = false;
    float pitch = 1;
    float intensity = 1;
};

// The audio engine (module kind 1024) over OpenAL Soft. The listener never moves: every source is placed
// in eye space from the transform of the node that hears it. A source heard in one frame and not in the
// next is silenced at the end of the next.
class OpenALAudioEngine : public AudioEngineBase {
public:
    // Null when no output device can be opened.
    static OpenALAudioEngine* Create(Registry* registry);
    ~OpenALAudioEngine() override;

    void SetTransform(const Matrix4<float>& transform) override { m_transform = transform; }
    void Commit() override;
    void BeginHearing() override;
    void UpdateSounds() override;
    void ApplySettings() override;
    void ClearSounds() override;
    // A Sound (under the current transform) or Sound2D node hears its source: an AudioClip is opened at
    // its first hearing, played by its time and told the position reached. Any other source is silent.
    void RenderSound2D(NodeBase* sound2D) override;
    void RenderSound(NodeBase* sound) override;

    // A Sound node with the shape of its ellipsoids hears the source under the current transform;
    // false when the listener is outside the outer ellipsoid (the source is then not updated).
    bool HearSound(const std::shared_ptr<SoundBufferBase>& source, const SoundEllipsoid& ellipsoid,
                   const Vec3<float>& location, bool spatialize, const SoundPlayState& state, float& outFraction);
    // A Sound2D node at (x, y): placed at (x, y, 1), its intensity the gain.
    bool HearSound2D(const std::shared_ptr<SoundBufferBase>& source, float x, float y, const SoundPlayState& state,
                     float& outFraction);

    // Shared with the sound buffers made on it, which may outlive the engine.
    const std::shared_ptr<AudioDevice>& GetDevice() const { return m_device; }
    bool IsEnabled() const { return m_enabled; }

private:
    // A MovieTexture's sound track heard by a Sound at the eye position with the gain.
    void _HearMovie(NodeBase* source, float gain, const Vec3<float>& eyePosition);
    // A sound track that plays itself (a movie's, or a clip in a compressed format) heard in this frame at
    // the gain from the eye-space direction; false without a track. The position reached goes to `reached`.
    bool _HearTrack(const std::shared_ptr<SoundRendererBase>& track, float gain, const Vec3<float>& eyePosition,
                    const SoundPlayState& state, float& reached);
    // A Sound's or Sound2D's AudioClip that plays through a track; false when the clip has none.
    bool _HearClipTrack(NodeBase* source, float gain, const Vec3<float>& eyePosition);
    // The clip's sound and what the clip's time asks of it; null for a clip that did not open.
    std::shared_ptr<SoundBufferBase> _ClipSound(NodeBase* source, float intensity, SoundPlayState& state);

    OpenALAudioEngine(Registry* registry, std::unique_ptr<AudioDevice> device);
    void Drive(const std::shared_ptr<SoundBufferBase>& source, float gain, const Vec3<float>& position,
               const SoundPlayState& state, float& outFraction);

    Registry* m_registry;
    std::shared_ptr<AudioDevice> m_device;
    Matrix4<float> m_transform;
    bool m_enabled = true;
    bool m_deferring = false;
    // Set once a walk opens frames; from then on only an open frame is ended.
    bool m_hearingWalks = false;
    bool m_hearingOpen = false;
    std::vector<std::shared_ptr<SoundBufferBase>> m_lastFrame;
    std::vector<std::shared_ptr<SoundBufferBase>> m_thisFrame;
    std::vector<std::shared_ptr<SoundRendererBase>> m_lastFrameTracks;
    std::vector<std::shared_ptr<SoundRendererBase>> m_thisFrameTracks;
};

// Registers the audio engine's factory under module kind 1024.
void RegisterAudioEngine(Registry& registry);

// The audio engine from the registered factory, asked for once: a machine without sound gets the
// warning "Unable to initialize sound" the first time and a silent world, without asking again.
SPtr<AudioEngineBase> CreateAudioEngineOnce(Registry& registry, bool& tried);

} // namespace core
