#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/module/BrowserContext.h"
#include "core/module/ImageLoaderBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/RenderStatistics.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/UrlListFetch.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/appearance/Background.h"
#include "nodes/appearance/TextureBackground.h"
#include "nodes/structure/Background2D.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/caches/BackgroundCaches.h"
#include "render/opengl/draw/BackgroundSides.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "services/net/UrlInfo.h"

namespace core {

namespace {

constexpr GLsizei kCapVertices = 14;
constexpr GLsizei kBandVertices = 26;

// The unit cube a one-colour sky is drawn as over a layer below: six quads around the viewer.
constexpr float kSkyCube[24][3] = {
    {1, 1, 1},   {1, -1, 1},   {-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, -1, 1}, {1, -1, 1},   {1, -1, -1},
    {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, 1},   {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1},
    {1, 1, -1},  {1, -1, -1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},   {-1, 1, -1}, {1, 1, -1},   {1, 1, 1}};

// The panorama cube's sides in the order back, bottom, front, left, right, top, four corners each as
// seen from inside, every side with the texture corners (0, 1), (0, 0), (1, 0), (1, 1).
constexpr float kPanoramaTexCoords[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

const void* BackgroundOffset(uint32_t offset) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

// Blending for a translucent background over what a lower layer drew; off for an opaque one.
class BackgroundBlend {
public:
    explicit BackgroundBlend(bool on) : m_on(on) {
        if (!m_on)
            return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    }
    ~BackgroundBlend() {
        if (!m_on)
            return;
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
    }
    BackgroundBlend(const BackgroundBlend&) = delete;
    BackgroundBlend& operator=(const BackgroundBlend&) = delete;

private:
    bool m_on;
};

// Draws a sphere's caps and bands; answers the triangles drawn. A sky has a cap at each pole, a ground
// only the one below.
int32_t DrawSphere(const SphereBuffer& sphere, float radius, bool bothCaps) {
    const GLsizei count = sphere.VertexCount();
    const GLsizei caps = bothCaps ? 2 * kCapVertices : kCapVertices;
    if (count < caps)
        return 0;
    glPushMatrix();
    glScalef(radius, radius, radius);
    glBindBuffer(GL_ARRAY_BUFFER, sphere.Buffer());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glColorPointer(4, GL_FLOAT, 0, BackgroundOffset(sphere.ColorOffset()));
    int32_t triangles = 0;
    glDrawArrays(GL_TRIANGLE_FAN, 0, kCapVertices);
    triangles += kCapVertices - 2;
    GLint first = kCapVertices;
    const GLsizei bands = (count - caps) / kBandVertices;
    for (GLsizei band = 0; band < bands; ++band, first += kBandVertices) {
        glDrawArrays(GL_QUAD_STRIP, first, kBandVertices);
        triangles += kBandVertices - 2;
    }
    if (bothCaps) {
        glDrawArrays(GL_TRIANGLE_FAN, first, kCapVertices);
        triangles += kCapVertices - 2;
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopMatrix();
    return triangles;
}

// The first url of a list that fetches and decodes, uploaded with linear filtering and clamped edges; 0
// and a warning naming the first url when none does (an empty list, or one empty url, is quiet). An
// entry whose file is still downloading ends the call with `pending` set: the next call goes on from it.
RenderBackend::Handle LoadBackgroundImage(OpenGLRenderEngine& engine, MFURL& urls, BrowserContext* browser,
                                          UrlListFetch& fetch, bool& pending) {
    pending = false;
    auto& entries = urls.GetValue();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    if (entries.empty() || !fetcher) {
        fetch.Reset();
        return 0;
    }
    for (; fetch.next < entries.size(); ++fetch.next) {
        UrlEntry& entry = entries[fetch.next];
        if (entry.url.empty())
            continue;
        // The frame never waits for the network: a file on its way is looked at again in a later frame.
        if (fetch.Fetch(fetcher, fetch.next, entry.url, fetcher->GetBaseUrl(urls.GetBaseUrlIndex())) ==
            ResourceFetcher::FetchState::Pending) {
            pending = true;
            return 0;
        }
        bool ok = false;
        const std::string path = fetcher->GetRequestFile(entry, urls.GetBaseUrlIndex(), ok);
        if (!ok || path.empty())
            continue;
        SPtr<ContentHandlerBase> handler(browser->CreateLoader(kModuleImageLoader, path, ""));
        auto* loader = dynamic_cast<ImageLoaderBase*>(handler.Get());
        uint8_t* pixels = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
        int32_t levels = 1;
        if (!loader || !loader->LoadImage(path, pixels, width, height, format, levels, 4) || !pixels ||
            width <= 0 || height <= 0) {
            if (loader && pixels)
                loader->FreeImage(pixels);
            continue;
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const size_t used =
            engine.UploadTextureImage(pixels, width, height, format, levels, GL_TEXTURE_2D,
                                      engine.ClampTextureSize(width), engine.ClampTextureSize(height), false,
                                      false, 0, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        loader->FreeImage(pixels);
        if (used) {
            fetch.Reset();
            return name;
        }
        glDeleteTextures(1, &name);
    }
    fetch.Reset();
    if (browser && (entries.size() > 1 || !entries.front().url.empty()))
        browser->LogWarning("Cannot load " + UrlForMessages(entries.front().url));
    return 0;
}

RenderBackend::Handle LoadBackgroundSide(OpenGLRenderEngine& engine, Background& node, int side, UrlListFetch& fetch,
                                         bool& pending) {
    return LoadBackgroundImage(engine, node.GetSideUrl(static_cast<Background::Side>(side)),
                               node.GetBrowserContext(), fetch, pending);
}

// The texture corners of the panorama cube's 24 corners.
const float* PanoramaTexCoords() {
    static float texCoords[24][2];
    for (int corner = 0; corner < 24; ++corner)
        std::copy_n(kPanoramaTexCoords[corner % 4], 2, texCoords[corner]);
    return &texCoords[0][0];
}

// The panorama cube's texture corners on a client unit.
void EnablePanoramaTexCoords(uint32_t unit) {
    glClientActiveTexture(GL_TEXTURE0 + unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, PanoramaTexCoords());
}

// Client arrays of the panorama cube (positions from the sky cube, the same corners on every side).
void BindPanoramaCube() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, kSkyCube);
    EnablePanoramaTexCoords(0);
}

void UnbindPanoramaCube() {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// A Background's side images on a cube around the viewer, in white so that the images keep their colours;
// answers the triangles drawn.
int32_t DrawPanoramaSides(const std::array<RenderBackend::Handle, 6>& faces, float radius) {
    int32_t triangles = 0;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    // Images arrive top row first.
    glLoadIdentity();
    glTranslatef(0, 1, 0);
    glScalef(1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(1, 1, 1);
    glPushMatrix();
    glScalef(1.5f * radius, 1.5f * radius, 1.5f * radius);
    BindPanoramaCube();
    for (int side = 0; side < 6; ++side) {
        if (!faces[side])
            continue;
        glBindTexture(GL_TEXTURE_2D, faces[side]);
        glDrawArrays(GL_QUADS, 4 * side, 4);
        triangles += 2;
    }
    UnbindPanoramaCube();
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    return triangles;
}

} // namespace

BackgroundFaceLoader BackgroundSideLoader(OpenGLRenderEngine& engine) {
    return [&engine](Background& background, int side, UrlListFetch& fetch, bool& pending) {
        return LoadBackgroundSide(engine, background, side, fetch, pending);
    };
}

// A TextureBackground's sides are texture nodes: each binds itself (with its texture transform) as on a
// shape; sides with an alpha channel blend. Answers the triangles drawn.
int32_t OpenGLRenderVisitor::DrawTextureBackgroundSides(NodeBase& node, float radius) {
    auto* textured = dynamic_cast<TextureBackground*>(&node);
    if (!textured)
        return 0;
    const SFGenericNode* textures[6] = {&textured->backTexture,  &textured->bottomTexture,
                                        &textured->frontTexture, &textured->leftTexture,
                                        &textured->rightTexture, &textured->topTexture};
    const SFGenericNode* transforms[6] = {&textured->backTextureTransform,  &textured->bottomTextureTransform,
                                          &textured->frontTextureTransform, &textured->leftTextureTransform,
                                          &textured->rightTextureTransform, &textured->topTextureTransform};
    if (std::none_of(std::begin(textures), std::end(textures),
                     [](const SFGenericNode* field) { return field->GetNode() != nullptr; }))
        return 0;
    int32_t triangles = 0;
    glColor3f(1, 1, 1);
    glPushMatrix();
    glScalef(1.5f * radius, 1.5f * radius, 1.5f * radius);
    BindPanoramaCube();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    for (int side = 0; side < 6; ++side) {
        NodeBase* texture = ResolveProtoInstance(textures[side]->GetNode());
        if (!texture)
            continue;
        m_state.ResetObject();
        if (NodeBase* transform = ResolveProtoInstance(transforms[side]->GetNode()))
            transform->ConstAccept(*this);
        glActiveTexture(GL_TEXTURE0);
        texture->ConstAccept(*this);
        const OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
        if (appearance.unitsBound == 0)
            continue;
        const bool blend = appearance.textureComponents == 2 || appearance.textureComponents == 4;
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        // A multi-texture side's further units read the side's corners too.
        for (uint32_t unit = 1; unit < appearance.texCoordUnits; ++unit)
            EnablePanoramaTexCoords(unit);
        glDrawArrays(GL_QUADS, 4 * side, 4);
        triangles += 2;
        for (uint32_t unit = appearance.texCoordUnits; unit-- > 1;) {
            glClientActiveTexture(GL_TEXTURE0 + unit);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glClientActiveTexture(GL_TEXTURE0);
        // A multi-texture side may have bound further units; none stays on for the next side.
        for (uint32_t unit = appearance.unitsBound; unit-- > 0;) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_CUBE_MAP);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
    }
    m_state.ResetObject();
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    UnbindPanoramaCube();
    glPopMatrix();
    return triangles;
}

void OpenGLRenderVisitor::DrawBackground(NodeBase& node, const Matrix4<float>& view, float nearDistance,
                                         float farDistance, bool clearAllowed) {
    ReleaseHeldArrays();
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    BackgroundSpheres spheres;
    const BackgroundFaceLoader loadSide = m_engine ? BackgroundSideLoader(*m_engine) : BackgroundFaceLoader();
    if (!backend || !UpdateBackgroundCache(node, *backend, spheres, &loadSide))
        return;
    const float opacity = spheres.opacity;
    // The spheres lie between the clipping planes; depth clamping keeps their far side from being cut.
    const float radius = 0.5f * (nearDistance + farDistance);

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program)
        glUseProgram(0);
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT |
                 GL_TRANSFORM_BIT | GL_TEXTURE_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The view's turn without its move: the sky stays around the viewer.
    Matrix4<float> turn = view;
    turn.e[12] = turn.e[13] = turn.e[14] = 0.0f;
    glLoadMatrixf(turn.e);
    // The background turns with the transforms above it.
    CalcUpVisitor up(false, true, false, false);
    up.WalkAbove(node);
    Rotation4<float> own;
    up.forwardRotation.ToRotation(own);
    if (own.angle != 0.0f)
        glRotatef(own.angle * 57.29578f, own.x, own.y, own.z);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_CLAMP);
    glDepthMask(GL_FALSE);

    int32_t triangles = 0;
    if (spheres.sky || clearAllowed) {
        if (spheres.sky) {
            glClear(GL_DEPTH_BUFFER_BIT);
            if (clearAllowed || opacity > 0.0f) {
                BackgroundBlend blend(opacity < 1.0f && !clearAllowed);
                triangles += DrawSphere(*spheres.sky, radius, true);
            }
        } else {
            glClearColor(spheres.skyColor[0], spheres.skyColor[1], spheres.skyColor[2], opacity);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    } else {
        // One colour over a lower layer: a translucent box around the viewer.
        glClear(GL_DEPTH_BUFFER_BIT);
        if (opacity > 0.0f) {
            BackgroundBlend blend(true);
            glColor4f(spheres.skyColor[0], spheres.skyColor[1], spheres.skyColor[2], opacity);
            glPushMatrix();
            glScalef(1.5f * radius, 1.5f * radius, 1.5f * radius);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, kSkyCube);
            glDrawArrays(GL_QUADS, 0, 24);
            glDisableClientState(GL_VERTEX_ARRAY);
            glPopMatrix();
            triangles += 12;
        }
    }
    if (spheres.ground && opacity > 0.0f) {
        BackgroundBlend blend(opacity < 1.0f);
        triangles += DrawSphere(*spheres.ground, radius, false);
    }
    if (std::any_of(spheres.faces.begin(), spheres.faces.end(), [](RenderBackend::Handle face) { return face; }))
        triangles += DrawPanoramaSides(spheres.faces, radius);
    else
        triangles += DrawTextureBackgroundSides(node, radius);

    glPopMatrix();
    glPopAttrib();
    if (program)
        glUseProgram(static_cast<GLuint>(program));
    if (RenderStatistics* statistics = Statistics())
        statistics->trianglesRendered += triangles;
}

void OpenGLRenderVisitor::DrawBackground2D(NodeBase& node) {
    ReleaseHeldArrays();
    auto* background = dynamic_cast<Background2D*>(&node);
    if (!background)
        return;
    // A quad over the viewport rather than a clear, which would reach past a layer's own rectangle.
    const Color3<float>& color = background->backColor.GetValue();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(color.r, color.g, color.b);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    OpenGLRenderEngine* engine = m_engine;
    const RenderBackend::Handle image =
        backend ? UpdateBackground2DCache(*background, *backend,
                                          [engine](Background2D& node, UrlListFetch& fetch, bool& pending) {
                                              return LoadBackgroundImage(*engine, node.url, node.GetBrowserContext(),
                                                                         fetch, pending);
                                          })
                : 0;
    if (image) {
        // The image is stored top row first: t runs down the viewport.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, image);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 1);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, 1);
        glTexCoord2f(0, 0);
        glVertex2f(-1, 1);
        glEnd();
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    // The colour stands for a clear; only the image counts.
    if (RenderStatistics* statistics = Statistics(); statistics && image)
        statistics->trianglesRendered += 2;
}

} // namespace core
