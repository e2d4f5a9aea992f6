/*
 * Turns one scene object at a time into OpenGL calls by letting its node dispatch back into the
 * visits below. An object starts by loading its matrix and clearing the per-object appearance;
 * visiting a Shape then runs its Appearance, which mostly records pointers in the shared m_state,
 * and after that its geometry, which consumes them. Textures come last: the Appearance leaves its
 * texture pending, and ApplyFilledAppearance binds it just before the arrays are drawn. Shader
 * nodes differ in that they bind their textures at once and leave a program in m_state, which the
 * Shape clears when its geometry is done. The GL context must be current throughout.
 */
#include "render/opengl/draw/OpenGLRenderVisitor.h"

#include <GL/glew.h>

#include <algorithm>
#include <memory>

#include "core/module/RenderStatistics.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/util/PrefetchAhead.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/FillProperties.h"
#include "nodes/appearance/Fog.h"
#include "nodes/appearance/LineProperties.h"
#include "nodes/appearance/LocalFog.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/MultiTextureTransform.h"
#include "nodes/appearance/PointLight.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/appearance/RenderBuffer.h"
#include "nodes/appearance/Shape.h"
#include "nodes/appearance/SpotLight.h"
#include "nodes/appearance/TextureTransform.h"
#include "nodes/appearance/TextureTransform3D.h"
#include "nodes/appearance/TextureTransformMatrix3D.h"
#include "nodes/appearance/TwoSidedMaterial.h"
#include "nodes/geometry/ClipPlane.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/draw/ShaderPrograms.h"
#include "render/opengl/draw/ShaderUniforms.h"
#include "render/opengl/draw/TextureMatrix.h"
#include "services/Registry.h"

namespace core {

OpenGLRenderVisitor::OpenGLRenderVisitor(Registry* registry) : m_registry(registry) {}

OpenGLRenderVisitor::~OpenGLRenderVisitor() = default;

void OpenGLRenderVisitor::ApplySettings() {
    if (m_registry) {
        m_registry->GetSetting("config/rendering/openGL/primitiveResolution", m_primitiveResolution);
        m_registry->GetSetting("config/rendering/openGL/useDepthTransparency", m_useDepthTransparency);
        m_registry->GetSetting("config/rendering/openGL/occlusionRetestDelay", m_occlusionRetestDelay);
    }
    // The limits are read from the GL, so this waits for an initialized engine; a negative unit
    // count is taken as 0.
    if (m_engine && m_engine->IsInitialized())
        m_state.QueryLimits(std::max(m_engine->GetMaxTextureUnits(), 0));
}

// Once an engine is set its switch wins over m_texturesEnabled, which answers only while there is
// none. SetTexturesEnabled writes both, so they agree after a call made with an engine.
bool OpenGLRenderVisitor::GetTexturesEnabled() const {
    return m_engine ? m_engine->GetTexturesEnabled() != 0 : m_texturesEnabled;
}

void OpenGLRenderVisitor::SetTexturesEnabled(bool on) {
    m_texturesEnabled = on;
    if (m_engine)
        m_engine->SetTexturesEnabled(on ? 1 : 0);
}

// Replaces the current matrix, so objects drawn this way do not depend on one another's order.
// m_pendingTexture is a plain pointer into the previous object's appearance and has to be cleared,
// or a shape without an Appearance would be drawn with that texture. The matrix is stored before
// the visit because lights and shaders read m_modelView during it.
void OpenGLRenderVisitor::DrawObject(const NodeBase& node, const Matrix4<float>& matrix) {
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(matrix.e);
    m_state.ResetObject();
    m_pendingTexture = nullptr;
    SetObjectState(matrix);
    node.ConstAccept(*this);
}

// Multiplies onto the loaded matrix and leaves the product there. A caller that wants the next
// object to start from the group's matrix again must save and restore it around the call.
void OpenGLRenderVisitor::DrawObjectInGroup(const NodeBase& node, const Matrix4<float>& matrix) {
    glMatrixMode(GL_MODELVIEW);
    glMultMatrixf(matrix.e);
    m_state.ResetObject();
    m_pendingTexture = nullptr;
    SetObjectState(matrix);
    node.ConstAccept(*this);
}

bool OpenGLRenderVisitor::ApplyFilledAppearance() {
    const FillProperties* fill = m_state.GetAppearance().fillProperties;
    // A missing FillProperties node counts as filled. When filling is off the pending texture
    // stays unbound, so the texture counts in the appearance are not raised for it.
    const bool filled = !fill || fill->filled.GetValue();
    if (filled && m_pendingTexture)
        m_pendingTexture->ConstAccept(*this);
    return m_state.ApplyFillProperties(m_hatches);
}

RenderStatistics* OpenGLRenderVisitor::Statistics() const {
    if (!m_engine || !m_engine->GetStatistics().enabled)
        return nullptr;
    return &m_engine->GetStatistics();
}

// The frame points at m_state's light list instead of copying it, so build it right before
// activating a shader and do not keep it while lights change.
ShaderFrameState OpenGLRenderVisitor::ShaderFrame() const {
    ShaderFrameState frame;
    frame.lights = &m_state.GetEnabledLights();
    frame.numActiveLights = static_cast<uint32_t>(m_state.GetNextLight());
    frame.modelView = m_modelView;
    frame.projection = m_sceneView.projection;
    frame.in3DScene = m_sceneView.is3D;
    frame.view = m_sceneView.view;
    frame.fog = m_sceneView.fog;
    return frame;
}

bool OpenGLRenderVisitor::BindTexture(const TextureBinding& texture) {
    const GLenum target = texture.target ? texture.target : GL_TEXTURE_2D;
    // Texture 0 is bound so that the unit does not go on showing what an earlier object left
    // there. The counters stay untouched on this path, so the geometry sees no unit in use.
    if (!texture.name || (!texture.ignoreTexturesSwitch && !GetTexturesEnabled())) {
        glBindTexture(target, 0);
        return false;
    }
    OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    ++appearance.unitsBound;
    ++appearance.texCoordUnits;
    ++appearance.texCoordSets;
    appearance.textureComponents = texture.components;
    // The matrix goes to the active unit and is built from the transform recorded at this moment,
    // so any transform must be visited before its texture.
    m_state.LoadTextureMatrix(texture.flip ? ImageTextureMatrix(appearance.textureTransform)
                                           : TextureTransformMatrix(appearance.textureTransform));
    glEnable(target);
    glBindTexture(target, texture.name);
    // The pointer is null both for uncounted textures and while statistics are off. textureUses
    // grows with each bind: one texture bound for three shapes adds 3.
    if (RenderStatistics* statistics = texture.counted ? Statistics() : nullptr) {
        statistics->activeTextures.insert(texture.name);
        ++statistics->textureUses;
    }
    // Wrap modes belong to the texture object, so they must be set after glBindTexture or they
    // would change the one bound before. The R direction exists only for volumes.
    if (texture.setWrap) {
        glTexParameteri(target, GL_TEXTURE_WRAP_S, texture.repeatS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, texture.repeatT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        if (target == GL_TEXTURE_3D)
            glTexParameteri(target, GL_TEXTURE_WRAP_R, texture.repeatR ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    }
    return true;
}

// --- Shape and appearance ------------------------------------------------------------------------

void OpenGLRenderVisitor::ConstVisit(const Shape& node) {
    PrefetchFurther(node);
    if (RenderStatistics* statistics = Statistics())
        ++statistics->shapesVisited;
    // The appearance goes first because the geometry reads what it recorded. An exception is
    // logged and ends here, so the caller can go on with its other objects.
    try {
        if (const NodeBase* appearance = ResolveProtoInstance(node.GetAppearanceField().GetNode()))
            appearance->ConstAccept(*this);
        if (const NodeBase* geometry = ResolveProtoInstance(node.GetGeometryField().GetNode()))
            geometry->ConstAccept(*this);
        // Both the GL program and the recorded one are reset. A program left in m_state would make
        // the next Appearance skip its shaders and count as lit.
        if (m_state.GetProgram()) {
            glUseProgram(0);
            m_state.SetProgram(0);
        }
    } catch (...) {
        if (m_registry)
            m_registry->Log("Kelvra Player encountered an OpenGL Rendering problem.");
    }
}

// The texture transform is visited before the shaders because they bind their textures during
// their visit and need it by then.
void OpenGLRenderVisitor::ConstVisit(const Appearance& node) {
    PrefetchFurther(node);
    if (const NodeBase* transform = ResolveProtoInstance(node.textureTransform.GetNode()))
        transform->ConstAccept(*this);
    // Stops at the first shader that yields a program. If the first of three leaves it at 0 and
    // the second sets one, the third is not visited.
    for (uint64_t i = 0; i < node.shaders.GetCount() && !m_state.GetProgram(); ++i) {
        if (const NodeBase* shader = ResolveProtoInstance(node.shaders.GetNode(i)))
            shader->ConstAccept(*this);
    }
    OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    if (m_state.GetProgram())
        appearance.lit = true;
    // A shader that bound two textures has set unitsBound to 2, and the Appearance's own texture
    // is then left out. Otherwise it is only remembered here, for ApplyFilledAppearance.
    if (appearance.unitsBound == 0)
        m_pendingTexture = ResolveProtoInstance(node.texture.GetNode());
    if (const NodeBase* material = ResolveProtoInstance(node.material.GetNode())) {
        appearance.lit = true;
        material->ConstAccept(*this);
    }
    if (const NodeBase* line = ResolveProtoInstance(node.lineProperties.GetNode()))
        line->ConstAccept(*this);
    if (const NodeBase* fill = ResolveProtoInstance(node.fillProperties.GetNode()))
        fill->ConstAccept(*this);
}

void OpenGLRenderVisitor::ConstVisit(const Material& node) {
    // Only the pointer is kept, here and in the similar visits below, so the node must stay alive
    // until the geometry has drawn.
    PrefetchFurther(node);
    m_state.GetAppearance().material = &node;
}

void OpenGLRenderVisitor::ConstVisit(const TwoSidedMaterial& node) {
    m_state.GetAppearance().twoSidedMaterial = &node;
}

void OpenGLRenderVisitor::ConstVisit(const LineProperties& node) {
    // A node with `applied` off is treated as if it were absent.
    if (node.applied.GetValue())
        m_state.GetAppearance().lineProperties = &node;
}

void OpenGLRenderVisitor::ConstVisit(const FillProperties& node) {
    m_state.GetAppearance().fillProperties = &node;
}

// The three single-transform classes share one slot, so the last one visited counts.
void OpenGLRenderVisitor::ConstVisit(const TextureTransform& node) {
    m_state.GetAppearance().textureTransform = &node;
}

void OpenGLRenderVisitor::ConstVisit(const TextureTransform3D& node) {
    m_state.GetAppearance().textureTransform = &node;
}

void OpenGLRenderVisitor::ConstVisit(const TextureTransformMatrix3D& node) {
    m_state.GetAppearance().textureTransform = &node;
}

// BindShaderTextures casts this slot back to MultiTextureTransform without a check, so no other
// node type may be stored in it.
void OpenGLRenderVisitor::ConstVisit(const MultiTextureTransform& node) {
    m_state.GetAppearance().multiTextureTransform = &node;
}

// --- Lights, clip planes, fog --------------------------------------------------------------------

void OpenGLRenderVisitor::ConstVisit(const DirectionalLight& node) {
    // Lights are placed with m_modelView, so the light's own matrix must be set before the visit.
    m_state.ApplyLight(node, m_modelView);
}

void OpenGLRenderVisitor::ConstVisit(const PointLight& node) {
    m_state.ApplyLight(node, m_modelView);
}

void OpenGLRenderVisitor::ConstVisit(const SpotLight& node) {
    m_state.ApplyLight(node, m_modelView);
}

void OpenGLRenderVisitor::ConstVisit(const ClipPlane& node) {
    m_state.ApplyClipPlane(node);
}

// The fog's parameters are read through its interface, which reads its fields without changing them.
void OpenGLRenderVisitor::ConstVisit(const Fog& node) {
    m_state.ApplyFog(const_cast<Fog&>(node));
}

void OpenGLRenderVisitor::ConstVisit(const LocalFog& node) {
    m_state.ApplyFog(const_cast<LocalFog&>(node));
}

// --- Shaders and render buffers ------------------------------------------------------------------

void OpenGLRenderVisitor::BindShaderTextures(const std::vector<const NodeBase*>& textures, bool perUnitTransforms) {
    // Textures beyond the unit limit are dropped: ten textures on eight units bind the first
    // eight. Without an engine the limit is 0 and none is bound.
    const int32_t units = m_engine ? std::max(m_engine->GetMaxCombinedTextureImageUnits(), 0) : 0;
    const auto n = static_cast<uint32_t>(std::min(static_cast<size_t>(units), textures.size()));
    OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    const auto* transforms = static_cast<const MultiTextureTransform*>(appearance.multiTextureTransform);
    for (uint32_t i = 0; i < n; ++i) {
        if (perUnitTransforms && transforms)
            appearance.textureTransform = ResolveProtoInstance(transforms->textureTransform.GetNode(i));
        glActiveTexture(GL_TEXTURE0 + i);
        // A null entry leaves its unit alone but still uses up the index, so later textures keep
        // the unit numbers of their list positions.
        if (textures[i])
            textures[i]->ConstAccept(*this);
    }
    glActiveTexture(GL_TEXTURE0);
    const int32_t coords = m_engine ? std::max(m_engine->GetMaxTextureCoords(), 0) : 0;
    // Overwrites what the individual binds counted. Three textures with eight coordinate sets
    // available give unitsBound 3, texCoordUnits 1 and texCoordSets 3, even if one of them was not
    // loaded. With no textures unitsBound is 0, so the Appearance still uses its own texture.
    appearance.unitsBound = n;
    appearance.texCoordUnits = std::min(n, 1u);
    appearance.texCoordSets = std::min(static_cast<uint32_t>(coords), n);
    appearance.multiTexture = true;
    appearance.textureComponents = 4;
}

void OpenGLRenderVisitor::ConstVisit(const ComposedShader& node) {
    // The cache is stored on the node, hence the cast. It is built on the first visit and reused
    // later; the static_cast below relies on this slot holding no other cache type.
    auto& shader = const_cast<ComposedShader&>(node);
    if (!shader.GetRenderCache())
        shader.SetRenderCache(std::make_unique<ComposedShaderRenderCacheOpenGL>(
            shader, m_engine ? m_engine->GetBackend() : nullptr));
    auto* cache = static_cast<ComposedShaderRenderCacheOpenGL*>(shader.GetRenderCache());
    cache->Activate(shader, ShaderFrame());
    BindShaderTextures(cache->GetTextures(), true);
    if (cache->IsLinked())
        glUseProgram(cache->GetProgram());
    m_state.SetProgram(cache->GetProgram());
}

void OpenGLRenderVisitor::ConstVisit(const ProgramShader& node) {
    auto& shader = const_cast<ProgramShader&>(node);
    if (!shader.GetRenderCache())
        shader.SetRenderCache(std::make_unique<ProgramShaderRenderCacheOpenGL>(
            shader, m_engine ? m_engine->GetBackend() : nullptr));
    auto* cache = static_cast<ProgramShaderRenderCacheOpenGL*>(shader.GetRenderCache());
    cache->Activate(ShaderFrame());
    // With false, the entries of a MultiTextureTransform are ignored and the textures share the
    // transform recorded by the Appearance.
    BindShaderTextures(cache->GetTextures(), false);
    m_state.SetProgram(cache->GetProgram());
}

void OpenGLRenderVisitor::ConstVisit(const RenderBuffer& node) {
    const NodeBase* texture = ResolveProtoInstance(node.renderTexture.GetNode());
    if (!texture)
        return;
    // BindGeneratedTarget picks the colour target by this index during the nested visit. The outer
    // value is put back so that textures visited later do not inherit it; a negative bufferId such
    // as -1 selects target 0.
    const uint32_t outer = m_colorBufferIndex;
    m_colorBufferIndex = static_cast<uint32_t>(std::max(node.bufferId.GetValue(), 0));
    texture->ConstAccept(*this);
    m_colorBufferIndex = outer;
}

} // namespace core
