#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/module/SPtr.h"
#include "render/caches/MovieTextureRenderCache.h"

namespace core {

class MovieTexture;
class OpenGLRenderEngine;
class RenderBackend;
class VideoLoaderBase;
class VideoPusher;

// The picture side of a MovieTexture: opens the first url entry a movie decoder takes and opens (waiting
// while its file downloads), keeps a texture of the frame size and copies each new frame into it as the
// node plays. A decoder that pushes frames from its own thread gets a video pusher instead, whose latest
// frame is uploaded at each drawing.
class MovieTextureRenderCacheOpenGL final : public MovieTextureRenderCache {
public:
    explicit MovieTextureRenderCacheOpenGL(MovieTexture& node);
    ~MovieTextureRenderCacheOpenGL() override;

    int GetFrameWidth() const override;
    int GetFrameHeight() const override;
    float Seek(float position, bool loop) override;

    // Opens the movie when that is still to do, then moves the decoder along with the node's play state
    // and uploads a new frame into the bound texture's place. False while there is no movie to show.
    bool Update(OpenGLRenderEngine& engine);
    // Opens the movie when that is still to do, and nothing more.
    void Open(OpenGLRenderEngine& engine);

    uint32_t GetTexture() const;
    int GetComponents() const { return m_components; }
    // The frame hand-over of a decoder that pushes frames; null for the others.
    const VideoPusher* GetVideoSource() const { return m_pusher.get(); }
    // Decoders that hand frames top row first need t turned over.
    bool IsFlipped() const { return m_flip; }

private:
    void LoadVideo(OpenGLRenderEngine& engine);
    bool CreateTexture(OpenGLRenderEngine& engine);
    // Opens the fetched file and makes the texture or pusher its frames go to; false when either fails.
    bool ShowMovie(OpenGLRenderEngine& engine, VideoLoaderBase& decoder, const std::string& path);
    bool AttachPusher(OpenGLRenderEngine& engine);

    MovieTexture* m_node;
    VideoLoaderBase* m_decoder = nullptr;
    // The url entry's file was still downloading at the last attempt; the entry to go on from.
    bool m_retry = true;
    size_t m_nextEntry = 0;
    // Some entry's file arrived (or was a stream), whether or not it opened.
    bool m_fetchedAny = false;
    bool m_framePending = false;
    bool m_flip = false;
    int m_components = 0;
    uint32_t m_texture = 0;
    int32_t m_requestId = -1;
    RenderBackend* m_backend = nullptr;
    std::weak_ptr<const void> m_backendLife;
    // Held as well as borrowed, so that its thread can be stopped before the pusher it writes into goes.
    SPtr<VideoLoaderBase> m_pushingDecoder;
    std::unique_ptr<VideoPusher> m_pusher;
    bool m_wasActive = false;
};

// The node's cache, made on first use, with its movie moved to the node's state; null without a movie.
MovieTextureRenderCacheOpenGL* UpdateMovieTextureCache(const MovieTexture& node, OpenGLRenderEngine& engine);
// The node's cache, made and its movie opened ahead of drawing; the movie does not move.
void CreateMovieTextureCache(const MovieTexture& node, OpenGLRenderEngine& engine);

} // namespace core
