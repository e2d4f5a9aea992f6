/*
 * Opens a movie for a texture node and keeps a GL texture filled with its current frame. LoadVideo
 * walks the url entries until ShowMovie accepts one; frames then go into a texture made by
 * CreateTexture or through a pusher set up by AttachPusher, and Update branches on which of the
 * two exists. m_retry drives the loading: it starts true, each attempt clears it, and only a
 * running download sets it again. m_framePending carries a new frame from Seek or UpdateFrame to
 * the next upload. Loading and updating make GL calls, so the engine's context has to be current.
 */
#include "render/opengl/draw/MovieTextureCache.h"

#include <GL/glew.h>

#include <string>

#include "core/module/BrowserContext.h"
#include "core/module/ModuleBase.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/VideoLoaderBase.h"
#include "core/module/VideoSourceBase.h"
#include "nodes/appearance/MovieTexture.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderBackend.h"
#include "render/opengl/draw/TexturePropertiesFormat.h"
#include "render/opengl/draw/VideoPusher.h"
#include "render/opengl/draw/VideoPusherPBO.h"
#include "render/opengl/gl/GLTextureFormats.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"
#include "services/sysinfo/SystemProperties.h"
#include "services/util/ShellLink.h"

namespace core {

namespace {

// Pixel buffers where the GL has them; a machine with several AMD GPUs keeps to the memory copy.
std::unique_ptr<VideoPusher> MakeMovieVideoSource(OpenGLRenderEngine& engine, BrowserContext* browser) {
    // Without a registry the GPU check is skipped and the choice rests on the GL's own support.
    Registry* registry = Registry::From(browser);
    const bool severalAmdGpus = registry && registry->GetSystemProperties().openGLVendorCode == 1 &&
                                registry->GetSystemProperties().gpuCount > 1;
    const bool pixelBuffers = (GLEW_ARB_pixel_buffer_object || GLEW_VERSION_2_1) && !severalAmdGpus;
    return MakeVideoPusher(engine.GetRenderContext(), pixelBuffers, browser);
}

} // namespace

MovieTextureRenderCacheOpenGL::MovieTextureRenderCacheOpenGL(MovieTexture& node) : m_node(&node) {}

MovieTextureRenderCacheOpenGL::~MovieTextureRenderCacheOpenGL() {
    // The decoder is stopped before the pusher is reset, since its thread may still be handing
    // over frames. m_backend is a raw pointer, so it may be followed only while the m_backendLife
    // token has not expired.
    if (m_pushingDecoder)
        m_pushingDecoder->Stop();
    if (m_pusher && m_backendLife.expired())
        // The context that held its texture is gone with the backend; only the memory is left to free.
        m_pusher->ForgetTexture();
    m_pusher.reset();
    if (m_texture && !m_backendLife.expired())
        m_backend->Release(RenderBackend::Resource::Texture, m_texture);
}

// Gives -1 while no movie is open, so a caller can tell that from a real size.
int MovieTextureRenderCacheOpenGL::GetFrameWidth() const {
    return m_decoder ? m_decoder->GetWidth() : -1;
}

int MovieTextureRenderCacheOpenGL::GetFrameHeight() const {
    return m_decoder ? m_decoder->GetHeight() : -1;
}

uint32_t MovieTextureRenderCacheOpenGL::GetTexture() const {
    return m_pusher ? m_pusher->GetTexture() : m_texture;
}

// Moves to a position without playing, hence the two false flags. The result is where the decoder
// settled, which may differ from the request; without a movie the request comes back unchanged. A
// new frame is only marked here and is uploaded by the next Update, while a pusher needs no mark
// because Update calls its UploadFrame each time.
float MovieTextureRenderCacheOpenGL::Seek(float position, bool loop) {
    if (!m_decoder)
        return position;
    float reached = position;
    if (m_decoder->UpdateFrame(false, false, position, loop, reached) && !m_pusher)
        m_framePending = true;
    return reached;
}

// Tries entries from m_nextEntry on and stops at the first that shows, at a running download or at
// the end of the list. Because m_retry is cleared first, every other way out is final: an empty
// url, no fetcher or no usable entry is not tried again by this cache.
void MovieTextureRenderCacheOpenGL::LoadVideo(OpenGLRenderEngine& engine) {
    auto& entries = m_node->url.GetValue();
    m_retry = false;
    if (entries.empty())
        return;
    BrowserContext* browser = m_node->GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    if (!fetcher)
        return;
    const std::string options = m_node->enableVFW.GetValue() ? "" : "noVFW";
    // A retry goes on from the entry whose file was still on its way.
    for (; m_nextEntry < entries.size(); ++m_nextEntry) {
        const std::string& entry = entries[m_nextEntry].url;
        VideoLoaderBase* decoder = m_node->GetDecoder();
        if (!decoder) {
            // A stream goes to the decoder as its url; a decoder that does not stream is asked again
            // with the downloaded file.
            const std::string resolved = UrlInfo(entry, fetcher->GetBaseUrl(m_node->url.GetBaseUrlIndex())).GetUrl();
            // The handler holds the loader for this block only. One that cannot stream the entry
            // is not given to the node, and another is made below from the path of the fetched
            // file.
            SPtr<ContentHandlerBase> handler(browser->CreateLoader(kModuleVideoLoader, resolved, options));
            auto* made = dynamic_cast<VideoLoaderBase*>(handler.Get());
            if (made && made->IsStream(entry)) {
                m_node->SetDecoder(made);
                decoder = made;
            }
        }
        const bool stream = decoder && decoder->IsStream(entry);
        // A file is fetched in the background: the frame never waits for the network.
        bool finished = true;
        // A stream counts as fetched from the start and its entry serves as the path, so only an
        // empty entry could still be skipped below.
        bool ok = stream;
        std::string path = stream ? entry
                                  : fetcher->RequestFile(entries[m_nextEntry], m_node->url.GetBaseUrlIndex(),
                                                         m_requestId, finished, ok, true);
        // m_nextEntry and m_requestId keep their values here, so the next attempt asks about the
        // same download instead of starting over.
        if (!finished) {
            m_retry = true;
            return;
        }
        if (!ok || path.empty())
            continue;
        // Set before the file is opened: a file that arrives but cannot be shown gets its own
        // warning below and not the final one as well.
        m_fetchedAny = true;
        // The loader was chosen by the shortcut's target; the decoder opens that target too.
        if (path.size() > 4 && path.ends_with(".lnk"))
            path = ResolveShellLink(path);
        if (!decoder) {
            SPtr<ContentHandlerBase> handler(browser->CreateLoader(kModuleVideoLoader, path, options));
            auto* made = dynamic_cast<VideoLoaderBase*>(handler.Get());
            // A file no decoder takes stays untextured without a word.
            if (!made)
                continue;
            m_node->SetDecoder(made);
            decoder = made;
        }
        if (ShowMovie(engine, *decoder, path))
            return;
        // After the last entry the node keeps its decoder, but m_decoder is null, so Update still
        // reports that there is no movie.
        browser->LogWarning("Failed to load video " + path);
        // The next entry may need a decoder of another kind.
        if (m_nextEntry + 1 < entries.size())
            m_node->SetDecoder(nullptr);
    }
    // A movie none of whose entries could be fetched says so, naming its first entry as written.
    if (!m_fetchedAny)
        browser->LogWarning("Cannot load " + UrlForMessages(entries.front().url));
}

bool MovieTextureRenderCacheOpenGL::ShowMovie(OpenGLRenderEngine& engine, VideoLoaderBase& decoder,
                                              const std::string& path) {
    if (!decoder.Open(m_node->GetBrowserContext(), path))
        return false;
    // Set before the frame target is made, because CreateTexture and AttachPusher read format and
    // size from it. It is taken back on failure, so outside this method a non-null m_decoder means
    // a movie whose frames have somewhere to go.
    m_decoder = &decoder;
    if (!(decoder.PushesFrames() ? AttachPusher(engine) : CreateTexture(engine))) {
        m_decoder = nullptr;
        return false;
    }
    m_flip = decoder.IsTopDown();
    // Announced once the frames have somewhere to go: a movie that cannot be shown tells nothing.
    m_node->SetDuration(decoder.GetDuration());
    m_node->resolution_changed.SetValueAndNotify(
        Vec2<float>(static_cast<float>(decoder.GetWidth()), static_cast<float>(decoder.GetHeight())));
    // Until the movie plays it shows the frame of the node's position, and the node reports where that is.
    m_node->SetPlaybackFraction(Seek(m_node->GetPosition(), m_node->GetLoop()->GetValue()));
    return true;
}

// Serves decoders whose frames Update fetches itself. Compressed formats, formats without
// components and empty sizes are refused before a texture name is generated, so m_texture stays 0
// on failure. The storage starts with undefined content, and m_framePending makes the next Update
// fill it.
bool MovieTextureRenderCacheOpenGL::CreateTexture(OpenGLRenderEngine& engine) {
    const TextureFormatRecord record = GetTextureFormat(m_decoder->GetPixelFormat());
    const int32_t width = m_decoder->GetWidth();
    const int32_t height = m_decoder->GetHeight();
    m_backend = engine.GetBackend();
    if (!m_backend || record.compressed || record.components == 0 || width <= 0 || height <= 0)
        return false;
    m_backendLife = m_backend->LifeToken();
    m_components = record.components;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 exists. The default minification filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // A record without a pixel type is taken as unsigned bytes. The upload in Update uses the same
    // fallback and has to match.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(record.internalFormat), width, height, 0, record.pixelFormat,
                 record.pixelType ? record.pixelType : GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_texture = name;
    m_framePending = true;
    return true;
}

bool MovieTextureRenderCacheOpenGL::AttachPusher(OpenGLRenderEngine& engine) {
    m_backend = engine.GetBackend();
    if (!m_backend)
        return false;
    m_backendLife = m_backend->LifeToken();
    BrowserContext* browser = m_node->GetBrowserContext();
    // The pusher stays local until both initialisations succeed, so m_pusher is never set for a
    // movie that failed. The decoder goes first, because the pusher is sized from the format and
    // dimensions read from it afterwards.
    std::unique_ptr<VideoPusher> pusher = MakeMovieVideoSource(engine, browser);
    m_pushingDecoder = SPtr<VideoLoaderBase>(m_decoder);
    const int32_t requested = TexturePropertiesImageFormat(m_node->textureProperties.GetNode(), browser);
    if (!m_decoder->Initialize(static_cast<VideoSourceBase*>(pusher.get()), requested)) {
        m_pushingDecoder = nullptr;
        return false;
    }
    const int32_t format = m_decoder->GetPixelFormat();
    if (!pusher->Initialize(format, m_decoder->GetWidth(), m_decoder->GetHeight())) {
        // The decoder already holds the pusher's address, so it has to stop before the local
        // pusher is destroyed on return.
        m_decoder->Stop();
        m_pushingDecoder = nullptr;
        return false;
    }
    m_components = GetTextureFormat(format).components;
    m_pusher = std::move(pusher);
    return true;
}

void MovieTextureRenderCacheOpenGL::Open(OpenGLRenderEngine& engine) {
    if (m_retry)
        LoadVideo(engine);
}

// True means that a movie is open, not that a new frame came. Loading is tried first, so a
// download finished since the last call can be shown in this one.
bool MovieTextureRenderCacheOpenGL::Update(OpenGLRenderEngine& engine) {
    if (m_retry)
        LoadVideo(engine);
    if (m_decoder && m_pusher) {
        BrowserContext* browser = m_node->GetBrowserContext();
        // The speed is passed on at each update, so a changed field takes effect while playing; a
        // refusal is logged and playback goes on.
        if (!m_decoder->SetRate(m_node->speed.GetValue()) && browser)
            browser->LogContent("Movietexture: unable to set correct speed");
        const bool active = m_node->GetIsActiveField().GetValue();
        const bool paused = m_node->GetIsPausedField().GetValue();
        float reached = m_node->GetPosition();
        // Once stopped, the decoder is told so once; the node's Seek moves it after that.
        if (active || m_wasActive) {
            // The two flags carry three states: true and false for playing, false and true for
            // paused, both false for stopped.
            m_decoder->UpdateFrame(active && !paused, active && paused, m_node->GetPosition(),
                                   m_node->GetLoop()->GetValue(), reached);
            m_node->SetPlaybackFraction(reached);
        }
        m_wasActive = active;
        m_pusher->UploadFrame();
        m_pusher->SetWaitForFrames(active && !paused);
        return true;
    }
    if (!m_decoder || !m_texture)
        return false;
    // A stopped movie keeps the frame the node's last Seek chose.
    if (m_node->GetIsActiveField().GetValue()) {
        const bool paused = m_node->GetIsPausedField().GetValue();
        float reached = m_node->GetPosition();
        // The mark is only ever set here, not cleared, so a frame chosen by Seek survives an
        // update that brings no new one.
        if (m_decoder->UpdateFrame(!paused, paused, m_node->GetPosition(), m_node->GetLoop()->GetValue(), reached))
            m_framePending = true;
        m_node->SetPlaybackFraction(reached);
    }
    // If the decoder has no data yet, the mark stays set and the upload is tried again at the next
    // Update.
    const uint8_t* frame = m_framePending ? m_decoder->GetFrameData() : nullptr;
    if (frame) {
        const TextureFormatRecord record = GetTextureFormat(m_decoder->GetPixelFormat());
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // Rows are read as padded to four bytes: five pixels of three bytes make 15 bytes in a row
        // of 16. The alignment is set each time because it is context state that other uploads may
        // have changed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_decoder->GetWidth(), m_decoder->GetHeight(), record.pixelFormat,
                        record.pixelType ? record.pixelType : GL_UNSIGNED_BYTE, frame);
        m_framePending = false;
    }
    return true;
}

MovieTextureRenderCacheOpenGL* UpdateMovieTextureCache(const MovieTexture& constNode, OpenGLRenderEngine& engine) {
    auto& node = const_cast<MovieTexture&>(constNode);
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<MovieTextureRenderCacheOpenGL>(node));
    // The cast is unchecked and relies on the node's render cache being of this class, as it is
    // when made above.
    auto* cache = static_cast<MovieTextureRenderCacheOpenGL*>(node.GetRenderCache());
    return cache->Update(engine) ? cache : nullptr;
}

void CreateMovieTextureCache(const MovieTexture& constNode, OpenGLRenderEngine& engine) {
    auto& node = const_cast<MovieTexture&>(constNode);
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<MovieTextureRenderCacheOpenGL>(node));
    static_cast<MovieTextureRenderCacheOpenGL*>(node.GetRenderCache())->Open(engine);
}

} // namespace core
