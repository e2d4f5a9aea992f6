#include <GL/glew.h>

#include <cstdint>

#include "core/module/RenderStatistics.h"
#include "nodes/structure/Background2D.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/caches/BackgroundCaches.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "runtime/CalcUpVisitor.h"

namespace core {

namespace {

constexpr GLsizei kCapVertices = 14;
constexpr GLsizei kBandVertices = 26;

// The unit cube a one-colour sky is drawn as over a layer below: six quads around the viewer.
constexpr float kSkyCube[24][3] = {
    {1, 1, 1},   {1, -1, 1},   {-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, -1, 1}, {1, -1, 1},   {1, -1, -1},
    {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, 1},   {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1},
    {1, 1, -1},  {1, -1, -1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},   {-1, 1, -1}, {1, 1, -1},   {1, 1, 1}};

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

} // namespace

void OpenGLRenderVisitor::DrawBackground(NodeBase& node, const Matrix4<float>& view, float nearDistance,
                                         float farDistance, bool clearAllowed) {
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    BackgroundSpheres spheres;
    if (!backend || !UpdateBackgroundCache(node, *backend, spheres))
        return;
    const float opacity = spheres.opacity;
    // The spheres lie between the clipping planes; depth clamping keeps their far side from being cut.
    const float radius = 0.5f * (nearDistance + farDistance);

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program)
        glUseProgram(0);
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT |
                 GL_TRANSFORM_BIT);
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

    glPopMatrix();
    glPopAttrib();
    if (program)
        glUseProgram(static_cast<GLuint>(program));
    if (RenderStatistics* statistics = Statistics())
        statistics->trianglesRendered += triangles;
}

void OpenGLRenderVisitor::DrawBackground2D(NodeBase& node) {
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
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    if (RenderStatistics* statistics = Statistics())
        statistics->trianglesRendered += 2;
}

} // namespace core
