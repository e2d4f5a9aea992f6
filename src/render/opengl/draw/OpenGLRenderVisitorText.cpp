#include <GL/glew.h>

#include <cstdint>

#include "nodes/geometry/Text.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/caches/TextRenderCaches.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"

namespace core {

// Glyph quads from the text cache, in the material's colour (lit as a face towards +z) with the glyph
// coverage as alpha; the glyph atlas takes the first texture unit in place of the appearance's texture.
void OpenGLRenderVisitor::ConstVisit(const Text& constNode) {
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    if (!backend || constNode.string.GetValue().empty())
        return;
    auto& node = const_cast<Text&>(constNode);
    const TextBuffers* text = UpdateTextCache(node, *backend, m_engine->GetTextResolution());
    if (!text)
        return;
    m_pendingTexture = nullptr;
    if (!ApplyFilledAppearance())
        return;
    const bool solid = node.solid.GetValue();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT);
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

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, text->vertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(static_cast<uintptr_t>(text->texCoordOffset)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, text->indices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(text->indexCount), GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    m_state.EndFill();
}

} // namespace core
