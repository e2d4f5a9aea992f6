#include "media/SoundSourceCaches.h"

#include "core/fields/UrlEntry.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/ModuleBase.h"
#include "core/module/SoundRendererBase.h"
#include "core/module/VideoLoaderBase.h"
#include "media/FFmpegSoundDecoder.h"
#include "media/StaticSoundBuffer.h"
#include "media/StreamingSoundBuffer.h"
#include "media/WavLoader.h"
#include "nodes/appearance/MovieTexture.h"
#include "nodes/sound/AudioClip.h"
#include "nodes/sound/Sound.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"
#include "services/util/ShellLink.h"

#include <filesystem>
#include <strings.h>
#include <system_error>

namespace core {

namespace {

// A file that is there but gave no sound says why, before the clip's warning names its url; a missing
// file needs no reason. A reader that opened the file gives its own.
void SayWhyNoSoundWasRead(Registry& registry, const std::string& path, const SoundLoaderBase* loader) {
    const std::string reason = loader ? loader->GetOpenFailure() : FFmpegSoundDecoder::UnreadFileMessage(path);
    if (!reason.empty())
        registry.Log(reason);
}

} // namespace

void SoundShapeCache::Refresh(const Sound& sound) {
    if (!updateNeeded)
        return;
    SoundShape shape;
    shape.location = sound.location.GetValue();
    shape.direction = sound.direction.GetValue();
    shape.minBack = sound.minBack.GetValue();
    shape.minFront = sound.minFront.GetValue();
    shape.maxBack = sound.maxBack.GetValue();
    shape.maxFront = sound.maxFront.GetValue();
    m_ellipsoid.Update(shape);
    updateNeeded = false;
}

AudioClipSoundCache& AudioClipSoundCache::Of(AudioClip& clip, Registry* registry,
                                             const std::shared_ptr<AudioDevice>& device) {
    if (auto* cache = dynamic_cast<AudioClipSoundCache*>(clip.GetRenderCache())) {
        if (cache->m_downloading)
            cache->_Load(clip, registry, device);
        return *cache;
    }
    auto made = std::make_unique<AudioClipSoundCache>();
    AudioClipSoundCache& cache = *made;
    // Owned by the clip before loading: the clip keeps a failed cache too, so it is tried only once.
    clip.SetRenderCache(std::move(made));
    cache._Load(clip, registry, device);
    return cache;
}

void AudioClipSoundCache::_Load(AudioClip& clip, Registry* registry, const std::shared_ptr<AudioDevice>& device) {
    std::vector<UrlEntry>& entries = clip.url.GetValue();
    m_downloading = false;
    if (entries.empty() || !registry)
        return;
    m_registry = registry;
    ResourceFetcher* fetcher = registry->GetResourceFetcher();
    if (m_downloads.size() < entries.size())
        m_downloads.resize(entries.size(), -1);
    for (; m_nextEntry < entries.size(); ++m_nextEntry) {
        UrlEntry& entry = entries[m_nextEntry];
        if (fetcher) {
            // The frame never waits for the network: a clip whose file is on its way stays silent, and a
            // later hearing opens it once it is here.
            const auto fetched = fetcher->FetchAhead(entry.url, fetcher->GetBaseUrl(clip.url.GetBaseUrlIndex()),
                                                     m_downloads[m_nextEntry]);
            if (fetched == ResourceFetcher::FetchState::Pending) {
                m_downloading = true;
                return;
            }
            if (fetched == ResourceFetcher::FetchState::Failed)
                continue;
        }
        // The file is here: the fetch answers at once. A failed fetch gives a path that does not open.
        bool ok = true;
        const std::string path = fetcher ? fetcher->GetRequestFile(entry, clip.url.GetBaseUrlIndex(), ok) : entry.url;
        if (_LoadFile(path, *registry, device)) {
            clip.SetDuration(m_buffer ? m_buffer->GetDuration() : m_renderer ? m_renderer->GetDuration() : m_length);
            _ReleaseDownloads();
            return;
        }
    }
    _ReleaseDownloads();
    registry->LogWarning("Cannot open sound file " + UrlForMessages(entries.front().url));
}

void AudioClipSoundCache::_ReleaseDownloads() {
    ResourceFetcher* fetcher = m_registry ? m_registry->GetResourceFetcher() : nullptr;
    for (int32_t& download : m_downloads)
        if (fetcher)
            fetcher->ReleaseHold(download);
    m_downloads.clear();
}

bool AudioClipSoundCache::_LoadFile(const std::string& path, Registry& registry,
                                    const std::shared_ptr<AudioDevice>& device) {
    if (path.size() < 4)
        return false;
    const bool wav = strcasecmp(path.c_str() + path.size() - 4, ".wav") == 0;
    if (!device) {
        // A machine without sound: the clip still learns its length, which its time model and the routes
        // from its duration_changed go by.
        SPtr<SoundLoaderBase> loader(wav ? OpenSoundFile(path)
                                         : dynamic_cast<SoundLoaderBase*>(registry.CreateLoader(kModuleSoundLoader, path, "")));
        if (!loader || (!wav && !loader->Open(path))) {
            SayWhyNoSoundWasRead(registry, path, loader.Get());
            return false;
        }
        m_length = loader->GetDuration();
        return m_length >= 0;
    }
    if (wav) {
        SoundLoaderBase* loader = OpenSoundFile(path);
        if (!loader) {
            SayWhyNoSoundWasRead(registry, path, nullptr);
            return false;
        }
        // Up to the length of the streaming ring a sound is decoded whole, once.
        std::shared_ptr<SoundBufferBase> buffer;
        if (loader->GetDuration() > static_cast<float>(StreamingSoundBuffer::kRingSeconds))
            buffer = std::make_shared<StreamingSoundBuffer>(&registry, device, loader);
        else
            buffer = std::make_shared<StaticSoundBuffer>(&registry, device, loader);
        if (!buffer->Create())
            return false;
        m_buffer = std::move(buffer);
        return true;
    }
    // Any other format: a loader that plays the file by itself (one that hands out samples is not used).
    m_loader = SPtr<SoundLoaderBase>(dynamic_cast<SoundLoaderBase*>(registry.CreateLoader(kModuleSoundLoader, path, "")));
    if (!m_loader) {
        SayWhyNoSoundWasRead(registry, path, nullptr);
        return false;
    }
    if (auto* decoder = dynamic_cast<FFmpegSoundDecoder*>(m_loader.Get()))
        decoder->SetDevice(device);
    if (!m_loader->Open(path)) {
        SayWhyNoSoundWasRead(registry, path, m_loader.Get());
        return false;
    }
    if (!m_loader->HasRenderer())
        return false;
    m_renderer.reset(m_loader->CreateSoundRenderer());
    return m_renderer != nullptr;
}

AudioClipSoundCache::~AudioClipSoundCache() {
    _ReleaseDownloads();
}

MovieSoundCache::~MovieSoundCache() = default;

MovieSoundCache& MovieSoundCache::Of(MovieTexture& movie, Registry* registry,
                                     const std::shared_ptr<AudioDevice>& device) {
    if (auto* cache = dynamic_cast<MovieSoundCache*>(movie.GetAudioCache())) {
        if (cache->m_downloading && registry)
            cache->_Open(movie, *registry, device);
        return *cache;
    }
    auto made = std::make_unique<MovieSoundCache>();
    MovieSoundCache& cache = *made;
    movie.SetAudioCache(std::move(made));
    if (registry)
        cache._Open(movie, *registry, device);
    return cache;
}

void MovieSoundCache::_Open(MovieTexture& movie, Registry& registry, const std::shared_ptr<AudioDevice>& device) {
    std::vector<UrlEntry>& entries = movie.url.GetValue();
    m_downloading = false;
    if (entries.empty())
        return;
    ResourceFetcher* fetcher = registry.GetResourceFetcher();
    // The frame never waits for the network: a movie whose file is on its way stays silent, and a later
    // hearing goes on from that entry once the file is here.
    auto onItsWay = [&](const UrlEntry& entry) {
        m_downloading = m_fetch.Fetch(fetcher, m_fetch.next, entry.url, fetcher ? fetcher->GetBaseUrl(movie.url.GetBaseUrlIndex())
                                                                                   : std::string()) ==
                        ResourceFetcher::FetchState::Pending;
        return m_downloading;
    };
    auto fetch = [&](UrlEntry& entry, bool& ok) {
        std::string path = fetcher ? fetcher->GetRequestFile(entry, movie.url.GetBaseUrlIndex(), ok) : entry.url;
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".lnk") == 0)
            path = ResolveShellLink(path);
        // A local file that is not there was not fetched: the pictures go on to the next entry, and so
        // does their sound.
        std::error_code error;
        if (!path.empty() && !std::filesystem::exists(path, error))
            path.clear();
        return path;
    };
    // The movie's decoder, shared with its pictures: the one the texture side made, else one made here
    // for both, asked for without a hint.
    VideoLoaderBase* decoder = movie.GetDecoder();
    std::string path;
    for (; m_fetch.next < entries.size(); ++m_fetch.next) {
        UrlEntry& entry = entries[m_fetch.next];
        if (decoder) {
            // A stream is played from its address, never downloaded.
            if (decoder->IsStream(entry.url)) {
                path = entry.url;
                break;
            }
            if (onItsWay(entry))
                return;
            bool ok = true;
            const std::string local = fetch(entry, ok);
            if (ok && !local.empty() && decoder->CanHandle(local, "")) {
                path = local;
                break;
            }
            continue;
        }
        if (onItsWay(entry))
            return;
        bool ok = true;
        const std::string local = fetch(entry, ok);
        if (local.empty())
            continue;
        SPtr<ContentHandlerBase> handler(registry.CreateLoader(kModuleVideoLoader, local, ""));
        if (auto* found = dynamic_cast<VideoLoaderBase*>(handler.Get())) {
            movie.SetDecoder(found);
            decoder = found;
            path = local;
            break;
        }
    }
    m_fetch.Reset();
    if (path.empty())
        return;
    if (decoder && decoder->HasSoundLoader()) {
        // The decoder hands out the samples: they play from a buffer, as a WAV clip's do.
        SoundLoaderBase* loader = decoder->CreateSoundLoader();
        if (!loader || !loader->Open(path) || loader->GetDataSize() == 0) {
            delete loader;
            return;
        }
        std::shared_ptr<SoundBufferBase> buffer;
        if (loader->GetDuration() > static_cast<float>(StreamingSoundBuffer::kRingSeconds))
            buffer = std::make_shared<StreamingSoundBuffer>(&registry, device, loader);
        else
            buffer = std::make_shared<StaticSoundBuffer>(&registry, device, loader);
        if (!buffer->Create())
            return;
        m_buffer = std::move(buffer);
        if (movie.GetDuration() == -1)
            movie.SetDuration(m_buffer->GetDuration());
        return;
    }
    // Every other decoder's sound is a track FFmpeg plays by itself.
    auto sound = std::make_unique<FFmpegSoundDecoder>(&registry, device);
    if (!sound->Open(path))
        return;
    m_renderer.reset(sound->CreateSoundRenderer());
    if (!m_renderer)
        return;
    m_decoder = std::move(sound);
    if (movie.GetDuration() == -1)
        movie.SetDuration(m_renderer->GetDuration());
}

} // namespace core
