/*
 * Draws particle systems with fixed-function OpenGL, either a whole system from the scene visit or
 * one particle picked by index. Both paths meet in DrawParticles, which updates the render cache,
 * visits the appearance and then draws either vertex arrays or one copy of a geometry node per
 * particle. The arrays hold eye-space positions, so the object matrix is set to identity before
 * the appearance is visited and put back afterwards. Appearance, pending texture and current
 * matrix are shared members, so each path restores what later drawing reads.
 */
#include "render/opengl/draw/OpenGLRenderVisitor.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/module/SPtr.h"
#include "nodes/appearance/Material.h"
#include "nodes/particles/ParticleSimulation.h"
#include "nodes/particles/ParticleSystem.h"
#include "render/opengl/caches/ParticleSystemRenderCacheOpenGL.h"
#include "services/Registry.h"

namespace core {

namespace {

// Below this scene version line particles are streaks from where they were a frame ago.
constexpr float kParticleSegmentVersion = 2.3f;

// GL refuses sizes of 0 or less; a particle smaller than a pixel still shows as one.
GLfloat ParticlePixelSize(float size) {
    return std::isfinite(size) ? std::max(size, 1.0f) : 1.0f;
}

} // namespace

void OpenGLRenderVisitor::ConstVisit(const ParticleSystem& node) {
    auto& system = const_cast<ParticleSystem&>(node);
    // Marked before the checks, so a disabled or empty system still counts as drawn.
    system.MarkDrawn();
    const ParticleSimulation* simulation = system.GetSimulation();
    if (!simulation || !node.enabled.GetValue() || simulation->GetParticles().empty())
        return;
    DrawParticles(node, simulation->GetParticles(), true);
}

// Draws a single particle, addressed by its index in the simulation's current list. A node of
// another type, a negative index or one past the end draws nothing.
void OpenGLRenderVisitor::DrawParticle(const NodeBase& systemNode, int32_t particle, const Matrix4<float>& matrix) {
    const auto* node = dynamic_cast<const ParticleSystem*>(&systemNode);
    if (!node)
        return;
    auto& system = const_cast<ParticleSystem&>(*node);
    system.MarkDrawn();
    const ParticleSimulation* simulation = system.GetSimulation();
    if (particle < 0 || !simulation || !node->enabled.GetValue() ||
        static_cast<size_t>(particle) >= simulation->GetParticles().size())
        return;
    // The matrix goes to GL as well as to SetObjectState, because DrawParticles takes m_modelView
    // as the system's matrix. The reset and the cleared texture keep the previous object's state
    // off this particle.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(matrix.e);
    m_state.ResetObject();
    m_pendingTexture = nullptr;
    SetObjectState(matrix);
    // The braces build a one-element list. Passing false skips the depth sort and, for geometry
    // particles, lets the particle's alpha through.
    DrawParticles(*node, {simulation->GetParticles()[static_cast<size_t>(particle)]}, false);
}

// The simulation must exist, since it is dereferenced without a test; both callers check it first.
void OpenGLRenderVisitor::DrawParticles(const ParticleSystem& node, const std::vector<Particle>& particles,
                                        bool backToFront) {
    auto& system = const_cast<ParticleSystem&>(node);
    ParticleSystemRenderCacheOpenGL& cache =
        UpdateParticleSystemCache(system, system.GetSimulation()->GetGeometryType());
    const Matrix4<float> systemMatrix = m_modelView;
    try {
        const ParticleGeometryType type = cache.GetGeometryType();
        if (type != ParticleGeometryType::Geometry) {
            // Version 2.2 gives streaks, 2.3 does not, and neither does a missing registry.
            const bool streaks =
                m_registry && m_registry->GetCompatibilityVersion() < kParticleSegmentVersion;
            // Blended quads need the far ones first; points and lines are drawn as they come.
            const bool faces = type == ParticleGeometryType::Quad || type == ParticleGeometryType::Triangle;
            cache.Build(particles, systemMatrix, faces && backToFront, streaks);
            // The arrays are in eye space: a shader the appearance binds sees no model-view of its own.
            SetObjectState(Matrix4<float>());
        }
        if (const NodeBase* appearance = ResolveProtoInstance(node.GetAppearanceField().GetNode()))
            appearance->ConstAccept(*this);
        if (type == ParticleGeometryType::Geometry)
            DrawParticleGeometry(node, particles, !backToFront);
        else
            DrawParticleArrays(node, cache);
        SetObjectState(systemMatrix);
        // A program bound by the appearance would otherwise stay current for the next object.
        if (m_state.GetProgram()) {
            glUseProgram(0);
            m_state.SetProgram(0);
        }
    } catch (...) {
        // The exception ends here, so the rest of the scene can still be drawn, with the system's
        // matrix back in place.
        SetObjectState(systemMatrix);
        if (m_registry)
            m_registry->Log("Kelvra Player encountered an OpenGL Rendering problem.");
    }
}

void OpenGLRenderVisitor::DrawParticleArrays(const ParticleSystem& node,
                                             const ParticleSystemRenderCacheOpenGL& cache) {
    ReleaseHeldArrays();
    const ParticleGeometryType type = cache.GetGeometryType();
    const ParticleArrays& arrays = cache.GetArrays();
    const auto count = static_cast<GLsizei>(arrays.GetVertexCount());
    if (count == 0)
        return;
    const OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    const bool hasMaterial = appearance.material || appearance.twoSidedMaterial;
    const bool flat = type == ParticleGeometryType::Line || type == ParticleGeometryType::Point;

    // Every exit after this push needs its own pop. The pop changes GL's lighting and material
    // values without telling m_state, hence the ForgetMaterials after it.
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT);
    const Vec3<float>& attenuation = node.pointAttenuation.GetValue();
    // GL divides the point size by sqrt(a + b*d + c*d*d), d being the eye distance. With (0, 0, 1)
    // and d = 4, a size of 20 is drawn at 5 pixels; (1, 0, 0) leaves sizes alone.
    const GLfloat coefficients[3] = {attenuation.x, attenuation.y, attenuation.z};
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, coefficients);
    // GL rejects a negative threshold as an invalid value.
    glPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, std::max(node.pointFadeThreshold.GetValue(), 0.0f));
    bool filled = true;
    // Lines and points are neither lit nor textured. Sprites are not flat here: they take the
    // filled path, as they carry a texture.
    if (flat) {
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        if (type == ParticleGeometryType::Line)
            m_state.ApplyLineProperties();
        if (hasMaterial)
            m_state.ApplyUnlitColor();
    } else {
        filled = ApplyFilledAppearance();
    }
    if (!filled) {
        m_state.EndFill();
        glPopAttrib();
        m_state.ForgetMaterials();
        return;
    }
    const bool textured = !flat && appearance.unitsBound > 0;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The arrays are in eye space already.
    glLoadIdentity();
    // With an array buffer bound, the pointers below would be read as offsets into it instead of
    // as client memory.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // One normal serves all vertices: in eye space +z points back towards the viewer.
    glNormal3f(0.0f, 0.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, arrays.positions.data());
    // Under a material the particles take its colour: their own is not evaluated then.
    if (!hasMaterial) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, arrays.colors.data());
    }
    // Sprites need no coordinate array, because GL generates theirs across each point.
    if (textured && type != ParticleGeometryType::Sprite) {
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(4, GL_FLOAT, 0, arrays.texCoords.data());
    }

    const std::vector<float>& sizes = cache.GetPixelSizes();
    switch (type) {
    case ParticleGeometryType::Line:
        // Each line is as wide as its particle, in pixels.
        if (cache.HasUniformPixelSize()) {
            glLineWidth(ParticlePixelSize(sizes.empty() ? 1.0f : sizes.front()));
            glDrawArrays(GL_LINES, 0, count);
        } else {
            // Line width cannot change within a draw call, so each line gets its own. Line i uses
            // vertices 2i and 2i + 1: with 6 vertices the last is i = 2, drawing 4 and 5. The loop
            // also ends when the sizes run out.
            for (GLsizei i = 0; 2 * i + 1 < count && static_cast<size_t>(i) < sizes.size(); ++i) {
                glLineWidth(ParticlePixelSize(sizes[static_cast<size_t>(i)]));
                glDrawArrays(GL_LINES, 2 * i, 2);
            }
        }
        break;
    case ParticleGeometryType::Sprite:
        glEnable(GL_POINT_SPRITE);
        // Each point then spans the whole texture. Sizing and drawing are the same as for plain
        // points, hence the fall through.
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
        [[fallthrough]];
    case ParticleGeometryType::Point:
        if (cache.HasUniformPixelSize()) {
            glPointSize(ParticlePixelSize(sizes.empty() ? 1.0f : sizes.front()));
            glDrawArrays(GL_POINTS, 0, count);
        } else {
            for (GLsizei i = 0; i < count && static_cast<size_t>(i) < sizes.size(); ++i) {
                glPointSize(ParticlePixelSize(sizes[static_cast<size_t>(i)]));
                glDrawArrays(GL_POINTS, i, 1);
            }
        }
        break;
    case ParticleGeometryType::Triangle:
        glDrawArrays(GL_TRIANGLES, 0, count);
        break;
    default:
        glDrawArrays(GL_QUADS, 0, count);
        break;
    }

    UnbindClientArrays(false);
    // Only the filled path went through ApplyFilledAppearance, so only it has a fill to end.
    if (!flat) {
        ResetTexCoords();
        m_state.EndFill();
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    m_state.ForgetMaterials();
}

void OpenGLRenderVisitor::DrawParticleGeometry(const ParticleSystem& node, const std::vector<Particle>& particles,
                                               bool sortedOne) {
    const NodeBase* geometry = ResolveProtoInstance(node.GetGeometryField().GetNode());
    if (!geometry)
        return;
    // Visiting the geometry or tinting a copy can change this state, so it is saved once and put
    // back before each particle. Otherwise one copy's changes would leak into the next.
    const OpenGLDrawState::Appearance recorded = m_state.GetAppearance();
    const NodeBase* pendingTexture = m_pendingTexture;
    const Matrix4<float> system = m_modelView;
    // Without a material of their own the copies take a default one that glows in their particle's colour.
    SPtr<Material> tinted;
    if (!recorded.material && !recorded.twoSidedMaterial)
        tinted = new Material(node.GetRootContext(false));
    for (const Particle& particle : particles) {
        Matrix4<float> matrix;
        // The scale comes first so that it does not stretch the position: with scale 2 and
        // position (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), then (7, 0, 0). The system's
        // matrix applies last.
        matrix.AppendScale(particle.scale.x, particle.scale.y, particle.scale.z);
        matrix.AppendTranslation(particle.position.x, particle.position.y, particle.position.z);
        matrix = matrix * system;
        m_state.GetAppearance() = recorded;
        m_pendingTexture = pendingTexture;
        if (tinted) {
            tinted->emissiveColor.GetValue() =
                Color3<float>(particle.color[0], particle.color[1], particle.color[2]);
            // An alpha of 0.25 becomes a transparency of 0.75. A whole system's copies are drawn
            // in list order, not by depth, so their alpha is left out.
            if (sortedOne)
                tinted->transparency.GetValue() = 1.0f - particle.color[3];
            m_state.GetAppearance().material = tinted.Get();
            m_state.GetAppearance().lit = true;
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(matrix.e);
        SetObjectState(matrix);
        geometry->ConstAccept(*this);
    }
    // This also takes the tinted material out of the appearance before the local pointer releases
    // it.
    m_state.GetAppearance() = recorded;
    m_pendingTexture = pendingTexture;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(system.e);
    SetObjectState(system);
}

} // namespace core
