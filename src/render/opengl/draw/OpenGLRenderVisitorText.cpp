#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/module/RenderStatistics.h"
#include "nodes/appearance/Material.h"
#include "nodes/geometry/Text.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/caches/TextRenderCaches.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "services/Registry.h"

namespace core {

namespace {

// Loads a projection of one unit per window pixel whose origin is where the model-view's origin appears,
// at its depth; false when that point lies behind the viewer.
bool BeginScreenPixels() {
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The origin in clip coordinates: the last column of projection x model-view.
    double clip[4];
    for (int row = 0; row < 4; ++row) {
        clip[row] = 0;
        for (int k = 0; k < 4; ++k)
            clip[row] += projection[k * 4 + row] * modelView[12 + k];
    }
    if (clip[3] <= 0)
        return false;
    const double x = viewport[0] + (clip[0] / clip[3] + 1) * 0.5 * viewport[2];
    const double y = viewport[1] + (clip[1] / clip[3] + 1) * 0.5 * viewport[3];
    const double depth = clip[2] / clip[3];
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // glOrtho's depth runs against z.
    glTranslated(std::floor(x), std::floor(y), -depth);
    return true;
}

// Whether the model-view's +z side faces the eye at its origin.
bool FacesTheViewer() {
    GLdouble modelView[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    const double toward = -(modelView[8] * modelView[12] + modelView[9] * modelView[13] + modelView[10] * modelView[14]);
    return toward >= 0;
}

void EndScreenPixels() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace

void OpenGLRenderVisitor::ApplyTextAppearance(bool unlit) {
    if (m_pendingTexture)
        m_pendingTexture->ConstAccept(*this);
    if (unlit)
        m_state.ApplyUnlitColor();
    else
        m_state.ApplyMaterial();
}

// Filled (or extruded) glyph outlines, drawn as any face with the appearance's material and texture.
void OpenGLRenderVisitor::DrawOutlineText(const Text& node, const TextBuffers& text, bool unlit) {
    ApplyTextAppearance(unlit);
    const uint32_t texCoordOffsets[1] = {text.texCoordOffset};
    GeometryBuffers buffers;
    buffers.vertexBuffer = text.vertices;
    buffers.normalOffset = text.normalOffset;
    buffers.texCoordOffsets = texCoordOffsets;
    GeometrySurface surface;
    surface.solid = node.solid.GetValue();
    const RenderBackend::Handle indices = text.indices;
    const auto count = static_cast<GLsizei>(text.indexCount);
    // Without multisampling a glyph's strokes narrower than a pixel fall between the pixel centres: its
    // contours drawn as lines keep at least one pixel of each.
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // Lines are not culled: solid text seen from behind keeps them off.
    const RenderBackend::Handle edges = sampleBuffers == 0 && (!surface.solid || FacesTheViewer()) ? text.edges : 0;
    const auto edgeCount = static_cast<GLsizei>(text.edgeCount);
    DrawFilledArrays(buffers, surface, [indices, count, edges, edgeCount] {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        if (edges && edgeCount) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, edges);
            glDrawElements(GL_LINES, edgeCount, GL_UNSIGNED_INT, nullptr);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    });
    if (RenderStatistics* statistics = Statistics()) {
        statistics->trianglesRendered += static_cast<int32_t>(text.indexCount / 3);
        if (!surface.solid)
            statistics->trianglesShown += static_cast<int32_t>(text.indexCount / 3);
    }
}

// Glyph quads from the text cache, in the material's colour (lit as a face towards +z; flat in its
// emissive colour where the style asks for it or for screen text) with the glyph coverage as alpha; the
// glyph atlas takes the first texture unit in place of the appearance's texture. Screen text is drawn in
// window pixels from the point where the Text's origin appears.
void OpenGLRenderVisitor::ConstVisit(const Text& constNode) {
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    TextFontTable* fonts = m_engine ? m_engine->GetFontTable() : nullptr;
    if (!backend || !fonts || constNode.string.GetValue().empty())
        return;
    auto& node = const_cast<Text&>(constNode);
    const TextBuffers* text = UpdateTextCache(node, *backend, *fonts, m_engine->GetTextResolution(), m_sceneDrawn);
    if (!text)
        return;
    // Text of the outline fonts over a scene already drawn, and screen text, show the material's flat
    // colour.
    const bool unlit = !text->emissive && (m_sceneDrawn || text->screenPixels);
    if (text->outline) {
        DrawOutlineText(node, *text, unlit);
        return;
    }
    ReleaseHeldArrays();
    m_pendingTexture = nullptr;
    ApplyTextAppearance(unlit);
    // Screen text whose origin lies behind the viewer is not seen.
    if (text->screenPixels && !BeginScreenPixels()) {
        m_state.EndFill();
        return;
    }
    const bool solid = node.solid.GetValue();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT |
                 GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    if (solid) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
    } else {
        glDisable(GL_CULL_FACE);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, text->atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    // Without the outline fonts the text has a program of its own, unless a scene shader draws it.
    GLuint atlasProgram = 0;
    if (text->emissive && !m_state.GetProgram()) {
        std::string messages;
        atlasProgram = fonts->AtlasProgram(*backend, messages);
        if (!messages.empty() && m_registry)
            m_registry->LogWarning("The text program does not build: " + messages);
    }
    if (text->emissive) {
        // Flat text in the emissive colour, with the material's opacity; white without a material.
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        const Material* material = m_state.GetAppearance().material;
        const Color3<float> e = material ? material->emissiveColor.GetValue() : Color3<float>(1, 1, 1);
        const float opacity = material ? 1.0f - material->transparency.GetValue() : 1.0f;
        if (material)
            glColor4f(e.r, e.g, e.b, opacity);
        const GLfloat emission[4] = {e.r, e.g, e.b, 1.0f};
        const GLfloat diffuse[4] = {0.0f, 0.0f, 0.0f, opacity};
        glMaterialfv(GL_FRONT, GL_EMISSION, emission);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    }
    if (text->screenPixels)
        glDepthFunc(GL_LEQUAL);

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, text->vertices);
    const void* texCoords = reinterpret_cast<const void*>(static_cast<uintptr_t>(text->texCoordOffset));
    const GLint vertex = atlasProgram ? glGetAttribLocation(atlasProgram, "vertex") : -1;
    const GLint texCoord = atlasProgram ? glGetAttribLocation(atlasProgram, "tex_coord") : -1;
    if (vertex >= 0 && texCoord >= 0) {
        glUseProgram(atlasProgram);
        glUniform1i(glGetUniformLocation(atlasProgram, "texture"), 0);
        glEnableVertexAttribArray(static_cast<GLuint>(vertex));
        glVertexAttribPointer(static_cast<GLuint>(vertex), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(texCoord));
        glVertexAttribPointer(static_cast<GLuint>(texCoord), 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    } else {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, text->indices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(text->indexCount),
                   text->shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (vertex >= 0 && texCoord >= 0) {
        glDisableVertexAttribArray(static_cast<GLuint>(vertex));
        glDisableVertexAttribArray(static_cast<GLuint>(texCoord));
        glUseProgram(0);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (text->screenPixels)
        EndScreenPixels();

    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    m_state.ForgetMaterials();
    m_state.EndFill();
}

} // namespace core
