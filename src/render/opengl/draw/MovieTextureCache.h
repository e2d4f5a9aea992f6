#pragma once

#include <cstdint>
#include <memory>

#include "render/caches/MovieTextureRenderCache.h"

namespace core {

class MovieTexture;
class OpenGLRenderEngine;
class RenderBackend;
class VideoLoaderBase;

// The picture side of a MovieTexture: opens the first url entry a movie decoder takes (waiting while its
// file downloads), keeps a texture of the frame size and copies each new frame into it as the node plays.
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

    uint32_t GetTexture() const { return m_texture; }
    int GetComponents() const { return m_components; }
    // Decoders that hand frames top row first need t turned over.
    bool IsFlipped() const { return m_flip; }

private:
    void LoadVideo(OpenGLRenderEngine& engine);
    bool CreateTexture(OpenGLRenderEngine& engine);

    MovieTexture* m_node;
    VideoLoaderBase* m_decoder = nullptr;
    // The url entry's file was still downloading at the last attempt.
    bool m_retry = true;
    bool m_framePending = false;
    bool m_flip = false;
    int m_components = 0;
    uint32_t m_texture = 0;
    int32_t m_requestId = -1;
    RenderBackend* m_backend = nullptr;
    std::weak_ptr<const void> m_backendLife;
};

// The node's cache, made on first use, with its movie moved to the node's state; null without a movie.
MovieTextureRenderCacheOpenGL* UpdateMovieTextureCache(const MovieTexture& node, OpenGLRenderEngine& engine);

} // namespace core
