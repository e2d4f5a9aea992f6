#include <GL/glew.h>

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/Shape.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/draw/DrawState.h"
#include "render/opengl/draw/SceneDrawing.h"

namespace core {
namespace scene_gl {

void BeginScene(uint8_t renderMode) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(renderMode == 1 ? GL_FLAT : GL_SMOOTH);
    if (renderMode == 2) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glLineWidth(1.0f);
    } else if (renderMode == 3) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        glPointSize(1.0f);
    }
    glDisable(GL_FOG);
}

void LoadProjection(const RenderProjection& p, float glMatrix[16]) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (p.orthographic) {
        glOrtho(p.left, p.right, p.bottom, p.top, p.nearDistance, p.farDistance);
        glDepthFunc(GL_LEQUAL);
    } else {
        glFrustum(p.left, p.right, p.bottom, p.top, p.nearDistance, p.farDistance);
    }
    glGetFloatv(GL_PROJECTION_MATRIX, glMatrix);
    glMatrixMode(GL_MODELVIEW);
}

void EndScene(const RenderProjection& projection) {
    if (projection.orthographic)
        glDepthFunc(GL_LESS);
}

namespace {

// A node's bounding box as quads.
void DrawBox(const Vec3<float>& center, const Vec3<float>& size) {
    const float x0 = center.x - size.x / 2, x1 = center.x + size.x / 2;
    const float y0 = center.y - size.y / 2, y1 = center.y + size.y / 2;
    const float z0 = center.z - size.z / 2, z1 = center.z + size.z / 2;
    const float faces[6][4][3] = {
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},
        {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
        {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}};
    glBegin(GL_QUADS);
    for (const auto& face : faces)
        for (const auto& corner : face)
            glVertex3fv(corner);
    glEnd();
}

} // namespace

std::vector<bool> TestOcclusion(const std::vector<std::unique_ptr<OpenGLObject>>& objects) {
    const auto n = static_cast<GLsizei>(objects.size());
    std::vector<GLuint> queries(objects.size());
    glGenQueries(n, queries.data());
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glColor3f(1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    // Every query goes out before the first answer is read.
    for (size_t i = 0; i < objects.size(); ++i) {
        glBeginQuery(GL_SAMPLES_PASSED, queries[i]);
        const OpenGLObject& object = *objects[i];
        if (object.shape) {
            glLoadMatrixf(object.matrix.e);
            Vec3<float> center, size;
            object.shape->GetBBoxCenter(center);
            object.shape->GetBBoxSize(size);
            DrawBox(center, size);
        }
        glEndQuery(GL_SAMPLES_PASSED);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    std::vector<bool> visible(objects.size(), false);
    for (size_t i = 0; i < objects.size(); ++i) {
        GLuint samples = 0;
        glGetQueryObjectuiv(queries[i], GL_QUERY_RESULT, &samples);
        visible[i] = samples != 0;
    }
    glDeleteQueries(n, queries.data());
    return visible;
}

void SetOcclusionRetest(const OpenGLObject& object, int32_t delay) {
    if (object.shape && object.shape->GetNodeType() == NodeTypeShape && object.shape->GetParentCount() == 1)
        static_cast<Shape*>(object.shape)->occlusionCountdown = delay;
}

void BeginTransparent(bool writeDepth) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    if (!writeDepth)
        glDepthMask(GL_FALSE);
}

void EndTransparent(bool writeDepth) {
    if (!writeDepth)
        glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

void BeginScene2D(const OpenGLScene2D& scene) {
    BeginScene(scene.renderMode);
    // Flat entries are drawn in order, whichever way they face.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    LoadOrtho2D(scene);
}

void EndScene2D() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void LoadOrtho2D(const OpenGLScene2D& scene) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(scene.left, scene.right, scene.bottom, scene.top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EnableBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }
}

void PushModelView() {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void PopModelView() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

Matrix4<float> CurrentModelView() {
    Matrix4<float> matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix.e);
    return matrix;
}

void PushFog() {
    glPushAttrib(GL_FOG_BIT);
}

void PopFog() {
    glPopAttrib();
    OpenGLDrawState::RestoreFogDistance();
}

} // namespace scene_gl
} // namespace core
