/*
 * Text reaches the screen in two steps: EnsureFont finds and sizes a font, then Draw writes with
 * it through fixed-function OpenGL. Until a font has loaded, Draw returns at once and
 * GetLineHeight gives 0, so EnsureFont has to succeed first. Draw replaces both matrices and
 * leaves fog, lighting and texturing off for whatever is drawn next.
 */
#include "render/opengl/gl/GLStatisticsOverlay.h"

#include <GL/glew.h>

#include <FTGL/ftgl.h>

namespace core {

// Both are defined here because the header only declares FTFont, and unique_ptr needs the complete
// type to delete it.
GLStatisticsOverlay::GLStatisticsOverlay() = default;
GLStatisticsOverlay::~GLStatisticsOverlay() = default;

bool GLStatisticsOverlay::EnsureFont(const std::string& fileName, const std::vector<std::string>& folders) {
    if (m_font)
        return true;
    if (fileName.empty())
        return false;
    for (const std::string& folder : folders) {
        auto font = std::make_unique<FTBitmapFont>((folder + "/" + fileName).c_str());
        if (font->Error() != 0)
            continue;
        // 16 points at 72 dpi give a 16 pixel face. A font that refuses the size is freed before
        // the next folder is tried.
        if (!font->FaceSize(16, 72))
            continue;
        m_font = std::move(font);
        return true;
    }
    return false;
}

float GLStatisticsOverlay::GetLineHeight() const {
    // FTGL gives the descender as a negative number, so subtracting adds it: 12 and -4 make 16.
    return m_font ? m_font->Ascender() - m_font->Descender() : 0.0f;
}

void GLStatisticsOverlay::Draw(const std::vector<std::string>& lines) {
    if (!m_font)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float width = static_cast<float>(viewport[2]);
    const float height = static_cast<float>(viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    const float lineHeight = GetLineHeight();
    glColor3f(1.0f, 1.0f, 1.0f);
    // From the centre to the left edge, one line below the top; then one line lower for each line.
    float below = lineHeight;
    for (const std::string& line : lines) {
        glRasterPos3f(0.0f, 0.0f, 0.0f);
        // An empty bitmap draws nothing but moves the raster position in pixels: by -400 and 284
        // for the first 16 pixel line in an 800 x 600 viewport.
        glBitmap(0, 0, 0.0f, 0.0f, -width / 2.0f, height / 2.0f - below, nullptr);
        m_font->Render(line.c_str());
        below += lineHeight;
    }

    // The band behind the text, down to nine and a half lines from the top.
    const float bottom = 1.0f - 2.0f * 9.5f * lineHeight / (height > 0.0f ? height : 1.0f);
    // With 16 pixel lines and a height of 608, bottom is 1 - 2 x 152 / 608 = 0.5, the top quarter
    // of the viewport.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, bottom, 0.0f);
    glVertex3f(1.0f, bottom, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace core
