#pragma once

#include "media/SoundEllipsoid.h"
#include "render/caches/AudioClipRenderCache.h"
#include "render/caches/MovieTextureAudioRenderCache.h"
#include "render/caches/SoundRenderCache.h"
#include "core/module/SPtr.h"
#include "core/module/UrlListFetch.h"

#include <memory>
#include <string>
#include <vector>

namespace core {

class AudioClip;
class AudioDevice;
class FFmpegSoundDecoder;
class MovieTexture;
class SoundLoaderBase;
class SoundRendererBase;
class Registry;
class Sound;
class SoundBufferBase;

// A Sound node's hearing shape, rebuilt from the node's fields when it marks its cache.
class SoundShapeCache : public SoundRenderCache {
public:
    // Reshapes from the node when it asked for it.
    void Refresh(const Sound& sound);
    const SoundEllipsoid& GetEllipsoid() const { return m_ellipsoid; }

private:
    SoundEllipsoid m_ellipsoid;
};

// An AudioClip's opened sound. The first url entry that downloads and opens as a sound is played, once its
// file is here (the clip is silent until then); a file that does not open counts as a failure, so the next
// entry is tried. A file whose name ends in ".wav" (in any case) plays from a buffer: a sound of up to ten
// seconds is held whole, a longer one streams. Any other file goes to the first registered sound loader that takes it, and plays when that
// loader plays it by itself, through a track of its own. When none opens the warning "Cannot open
// sound file " + the first url is given once and the clip stays silent for the rest of its life.
class AudioClipSoundCache : public AudioClipRenderCache {
public:
    // Made for the clip at its first hearing: loads the sound and tells the clip its length. Without a
    // device (no sound on the machine) the file is only measured: the clip learns its length and is silent.
    static AudioClipSoundCache& Of(AudioClip& clip, Registry* registry, const std::shared_ptr<AudioDevice>& device);
    ~AudioClipSoundCache() override;

    // Null unless a WAV file opened.
    const std::shared_ptr<SoundBufferBase>& GetBuffer() const { return m_buffer; }
    // Null unless a file of another format opened.
    const std::shared_ptr<SoundRendererBase>& GetRenderer() const { return m_renderer; }

private:
    // Opens the first entry that plays, going on from the entry an earlier call waited for.
    void _Load(AudioClip& clip, Registry* registry, const std::shared_ptr<AudioDevice>& device);
    bool _LoadFile(const std::string& path, Registry& registry, const std::shared_ptr<AudioDevice>& device);
    void _ReleaseDownloads();

    // While an entry's file is downloading: the entry, and the holds on the entries' downloads.
    bool m_downloading = false;
    size_t m_nextEntry = 0;
    std::vector<int32_t> m_downloads;
    Registry* m_registry = nullptr;
    std::shared_ptr<SoundBufferBase> m_buffer;
    SPtr<SoundLoaderBase> m_loader;
    std::shared_ptr<SoundRendererBase> m_renderer;
    // The length of a file measured without a device.
    float m_length = -1;
};

// A MovieTexture's sound, opened through the movie's decoder, which it shares with the pictures: a
// decoder that hands out samples (the AVI reader) plays them from a buffer as a WAV clip does; any other
// movie's sound is a track that plays itself. A stream is played from its address. A movie without
// sound stays silent, without a warning: its pictures are the texture's affair. A movie whose file is
// still downloading is silent until a later hearing finds it here.
class MovieSoundCache : public MovieTextureAudioRenderCache {
public:
    static MovieSoundCache& Of(MovieTexture& movie, Registry* registry, const std::shared_ptr<AudioDevice>& device);
    ~MovieSoundCache() override;

    // Null unless the decoder handed out samples.
    const std::shared_ptr<SoundBufferBase>& GetBuffer() const { return m_buffer; }
    // Null for a movie without a track. Shared with the engine's list of the frame's sources.
    const std::shared_ptr<SoundRendererBase>& GetRenderer() const { return m_renderer; }

private:
    // Opens the first entry that plays, going on from the entry an earlier call waited for.
    void _Open(MovieTexture& movie, Registry& registry, const std::shared_ptr<AudioDevice>& device);

    // While an entry's file is downloading: the walk over the entries and its holds.
    bool m_downloading = false;
    UrlListFetch m_fetch;
    std::shared_ptr<SoundBufferBase> m_buffer;
    std::unique_ptr<FFmpegSoundDecoder> m_decoder;
    std::shared_ptr<SoundRendererBase> m_renderer;
};

} // namespace core
