#include <GL/glew.h>

#include <algorithm>

#include "core/nodefields/MFGenericNode.h"

#include "nodes/appearance/GeneratedCubeMapTexture.h"
#include "nodes/appearance/ReflectionTexture.h"
#include "nodes/appearance/RefractionTexture.h"
#include "nodes/appearance/Shadow.h"
#include "nodes/appearance/ShadowTexture.h"
#include "nodes/structure/CompositeTexture2D.h"
#include "nodes/structure/CompositeTexture3D.h"
#include "render/opengl/GeneratedTextureScenes.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "render/opengl/draw/RenderTextures.h"
#include "render/opengl/draw/TextureCaches.h"
#include "render/opengl/draw/TextureMatrix.h"
#include "render/opengl/walk/WalkCaches.h"

namespace core {

namespace {

// Eye-linear coordinates on the active unit whose planes are the columns of `m`: (s, t, r, q) = eye x m.
void GeneratedEyePlanes(const Matrix4<float>& m) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        const GLfloat plane[4] = {m.e[i], m.e[4 + i], m.e[8 + i], m.e[12 + i]};
        glTexGeni(coordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coordinates[i], GL_EYE_PLANE, plane);
        glEnable(enables[i]);
    }
    glPopMatrix();
}

void GeneratedNoEyePlanes() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
}

// Depth compared against r: 1 where the fragment is lit, 0 in shadow.
void GeneratedDepthCompare(GLenum depthMode) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, static_cast<GLint>(depthMode));
}

// Entry `index` of a textureProperties list; null past its end.
const NodeBase* GeneratedProperties(const MFGenericNode& list, uint32_t index) {
    return index < list.GetCount() ? ResolveProtoInstance(list.GetNode(index)) : nullptr;
}

} // namespace

bool OpenGLRenderVisitor::BindGeneratedTarget(const GeneratedTextureTarget& target, const NodeBase* properties,
                                              bool* sampled) {
    OpenGLRenderTextureBase* texture = target.GetDrawn();
    if (!texture || !texture->HasTexture() || !GetTexturesEnabled()) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return false;
    }
    OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    ++appearance.unitsBound;
    ++appearance.texCoordUnits;
    ++appearance.texCoordSets;
    // Targets hold their rows bottom-up, as texture coordinates run.
    m_state.LoadTextureMatrix(TextureTransformMatrix(appearance.textureTransform));
    glEnable(GL_TEXTURE_2D);
    texture->Bind(static_cast<int32_t>(m_colorBufferIndex));
    if (!m_bindingStages)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    TexturePropertiesRenderCacheOpenGL* sampling = m_engine ? TexturePropertiesCacheOf(properties, *m_engine) : nullptr;
    if (sampling)
        sampling->Apply(GL_TEXTURE_2D);
    if (sampled)
        *sampled = sampling != nullptr;
    return true;
}

// The render target's texture `colorBufferIndex` is bound, with the properties of the same entry.
void OpenGLRenderVisitor::ConstVisit(const CompositeTexture2D& node) {
    if (auto* cache = dynamic_cast<CompositeTexture2DRenderCacheOpenGL*>(node.GetRenderCache()))
        BindGeneratedTarget(cache->target, GeneratedProperties(node.textureProperties, m_colorBufferIndex));
}

void OpenGLRenderVisitor::ConstVisit(const CompositeTexture3D& node) {
    if (auto* cache = dynamic_cast<CompositeTexture3DRenderCacheOpenGL*>(node.GetRenderCache()))
        if (BindGeneratedTarget(cache->target, GeneratedProperties(node.textureProperties, m_colorBufferIndex)))
            m_state.GetAppearance().textureComponents = 4;
}

namespace {

// Projective texturing of a mirror or lens image: eye coordinates, moved by the node's texture transform,
// through the cache's texture matrix. Outside the projected image nothing of it shows, unless
// TextureProperties say how to wrap.
template <class Cache> void GeneratedProjectiveBind(OpenGLRenderVisitor& visitor, OpenGLDrawState& state,
                                                    Cache* cache, const NodeBase* properties) {
    bool sampled = false;
    if (!cache || !visitor.BindGeneratedTarget(cache->target, properties, &sampled))
        return;
    if (!sampled) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    }
    state.LoadTextureMatrix(TextureTransformMatrix(state.GetAppearance().textureTransform) * cache->textureMatrix);
    GeneratedEyePlanes(Matrix4<float>::Identity());
}

} // namespace

void OpenGLRenderVisitor::ConstVisit(const ReflectionTexture& node) {
    GeneratedProjectiveBind(*this, m_state, dynamic_cast<ReflectionTextureRenderCacheOpenGL*>(node.GetRenderCache()),
                            GeneratedProperties(node.textureProperties, 0));
}

void OpenGLRenderVisitor::ConstVisit(const RefractionTexture& node) {
    GeneratedProjectiveBind(*this, m_state, dynamic_cast<RefractionTextureRenderCacheOpenGL*>(node.GetRenderCache()),
                            GeneratedProperties(node.textureProperties, m_colorBufferIndex));
}

void OpenGLRenderVisitor::ConstVisit(const GeneratedCubeMapTexture& node) {
    auto* cache = dynamic_cast<GeneratedCubeMapTextureRenderCacheOpenGL*>(node.GetRenderCache());
    OpenGLRenderCubeMapTextureFBO* cube = cache ? cache->queuedScene.GetDrawn() : nullptr;
    TextureBinding binding;
    binding.target = GL_TEXTURE_CUBE_MAP;
    binding.name = cube ? cube->GetCubeTexture() : 0;
    binding.components = 3;
    binding.flip = false;
    binding.setWrap = false;
    binding.counted = false;
    BindTexture2D(binding, node.textureProperties.GetNode());
}

void OpenGLRenderVisitor::ConstVisit(const ShadowTexture& node) {
    auto* cache = dynamic_cast<ShadowTextureRenderCacheOpenGL*>(node.GetRenderCache());
    OpenGLRenderTextureBase* depth = cache && cache->map.depthReady ? cache->map.target.GetDrawn() : nullptr;
    if (!depth || !GetTexturesEnabled()) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    ++appearance.unitsBound;
    ++appearance.texCoordUnits;
    ++appearance.texCoordSets;
    glEnable(GL_TEXTURE_2D);
    depth->Bind(0);
    GeneratedDepthCompare(GL_INTENSITY);
    if (TexturePropertiesRenderCacheOpenGL* sampling =
            m_engine ? TexturePropertiesCacheOf(node.textureProperties.GetNode(), *m_engine) : nullptr)
        sampling->Apply(GL_TEXTURE_2D);
    auto& texture = const_cast<ShadowTexture&>(node);
    texture.textureMatrix.GetValue() = cache->map.TextureMatrix(cache->main.eyeToFit);
    texture.textureMatrix.SendEvent();
}

void OpenGLRenderVisitor::ConstVisit(const Shadow& node) {
    auto* cache = dynamic_cast<ShadowRenderCacheOpenGL*>(node.GetRenderCache());
    if (!cache)
        return;
    auto drawReceivers = [&] {
        for (const OpenGLObject& object : cache->receivers.objects)
            if (object.shape)
                DrawObject(*object.shape, object.matrix);
        for (const auto& object : cache->receivers.transparentObjects)
            if (object->node)
                DrawObject(*object->node, object->matrix);
    };
    drawReceivers();
    OpenGLRenderTextureBase* depth = cache->map.depthReady ? cache->map.target.GetDrawn() : nullptr;
    if (!depth || !GetTexturesEnabled() || !m_engine)
        return;
    // The last fixed-function unit, which the receivers' own textures leave alone.
    const GLenum unit = GL_TEXTURE0 + static_cast<GLenum>(std::max(m_engine->GetMaxTextureUnits() - 1, 0));
    glActiveTexture(unit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    depth->Bind(0);
    GeneratedDepthCompare(GL_LUMINANCE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    GeneratedEyePlanes(cache->map.TextureMatrix(cache->main.eyeToFit));
    glActiveTexture(GL_TEXTURE0);

    m_state.SetAlphaOverride(true, node.opacity.GetValue());
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_EQUAL);
    drawReceivers();
    glPopAttrib();
    m_state.SetAlphaOverride(false, 0.0f);

    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    GeneratedNoEyePlanes();
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace core
