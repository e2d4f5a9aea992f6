/*
 * Binds texture nodes for the fixed-function pipeline. Each visit for a single texture brings its
 * node's cache up to date, describes the result in a TextureBinding and passes it to
 * BindTexture2D, which adds the sampling of a TextureProperties node if there is one. The
 * MultiTexture visit runs those same visits once per texture unit, with m_bindingStages raised so
 * that they leave the combine mode to its own cache. Without an engine or a cache, a single
 * texture binds nothing.
 */
#include <GL/glew.h>

#include <algorithm>

#include "core/nodefields/MFGenericNode.h"
#include "nodes/appearance/ComposedCubeMapTexture.h"
#include "nodes/appearance/ImageCubeMapTexture.h"
#include "nodes/appearance/ComposedTexture3D.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/MovieTexture.h"
#include "nodes/appearance/ImageTexture3D.h"
#include "nodes/appearance/PixelTexture3D.h"
#include "nodes/appearance/MultiTexture.h"
#include "nodes/appearance/MultiTextureTransform.h"
#include "nodes/appearance/PixelTexture.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/draw/MovieTextureCache.h"
#include "render/opengl/draw/MultiTextureCombiner.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "render/opengl/draw/TextureCaches.h"

namespace core {

// Despite its name this also binds cube maps and volumes, through binding.target. It returns
// false, with no sampling applied, when BindTexture declines.
bool OpenGLRenderVisitor::BindTexture2D(const TextureBinding& texture, const NodeBase* properties) {
    TexturePropertiesRenderCacheOpenGL* sampling = m_engine ? TexturePropertiesCacheOf(properties, *m_engine) : nullptr;
    TextureBinding binding = texture;
    // TextureProperties take over the wrap modes, so the binding must not set them as well. A
    // caller that already switched setWrap off keeps it off.
    binding.setWrap = binding.setWrap && sampling == nullptr;
    if (!BindTexture(binding))
        return false;
    // A MultiTexture drawn before may have left its combiner on this unit.
    if (!m_bindingStages)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Apply is told only the target, so it has to follow the bind to reach this texture. A target
    // of 0 stands for GL_TEXTURE_2D.
    if (sampling)
        sampling->Apply(binding.target ? binding.target : GL_TEXTURE_2D);
    return true;
}

void OpenGLRenderVisitor::ConstVisit(const ImageTexture& node) {
    ImageTextureRenderCacheOpenGL* cache = m_engine ? UpdateImageTextureCache(node, *m_engine) : nullptr;
    if (!cache)
        return;
    // The cast is there to reach the repeat field getters; the fields are only read.
    auto& texture = const_cast<ImageTexture&>(node);
    TextureBinding binding;
    binding.name = cache->GetTexture();
    binding.components = cache->GetComponents();
    binding.repeatS = texture.GetRepeatSField().GetValue();
    binding.repeatT = texture.GetRepeatTField().GetValue();
    BindTexture2D(binding, node.textureProperties.GetNode());
}

void OpenGLRenderVisitor::ConstVisit(const PixelTexture& node) {
    PixelTextureRenderCacheOpenGL* cache = m_engine ? UpdatePixelTextureCache(node, *m_engine) : nullptr;
    if (!cache)
        return;
    auto& texture = const_cast<PixelTexture&>(node);
    TextureBinding binding;
    binding.name = cache->GetTexture();
    // The count comes from the image field itself, and the clamp keeps it usable: an image with 0
    // components is bound as 1.
    binding.components = std::clamp(node.image.GetValue().GetComponents(), 1, 4);
    binding.repeatS = texture.GetRepeatSField().GetValue();
    binding.repeatT = texture.GetRepeatTField().GetValue();
    BindTexture2D(binding, node.textureProperties.GetNode());
}

void OpenGLRenderVisitor::ConstVisit(const ImageCubeMapTexture& node) {
    ImageCubeMapTextureRenderCacheOpenGL* cache = m_engine ? UpdateImageCubeMapCache(node, *m_engine) : nullptr;
    if (!cache)
        return;
    TextureBinding binding;
    binding.target = GL_TEXTURE_CUBE_MAP;
    binding.name = cache->textureId;
    binding.components = cache->GetComponents();
    binding.flip = false;
    // The clamp set at upload stays unless TextureProperties say otherwise.
    binding.setWrap = false;
    BindTexture2D(binding, node.textureProperties.GetNode());
}

void OpenGLRenderVisitor::ConstVisit(const ComposedCubeMapTexture& node) {
    ComposedCubeMapTextureRenderCacheOpenGL* cache = m_engine ? UpdateComposedCubeMapCache(node, *m_engine) : nullptr;
    if (!cache)
        return;
    TextureBinding binding;
    binding.target = GL_TEXTURE_CUBE_MAP;
    binding.name = cache->GetTexture();
    binding.components = cache->GetComponents();
    binding.flip = false;
    binding.setWrap = false;
    const NodeBase* properties = node.textureProperties.GetNode();
    // The node's own TextureProperties win; the ones found by the cache class are only a fallback.
    BindTexture2D(binding, properties ? properties : ComposedCubeMapTextureRenderCacheOpenGL::FindTextureProperties(node));
}

namespace {

// Shared by the three volume textures, which differ from the flat ones in the target and in a
// third repeat direction, R. setWrap keeps its default, so the repeat fields apply unless
// BindTexture2D finds TextureProperties.
template <class Node> TextureBinding VolumeBinding(const Node& node, uint32_t name, int components) {
    auto& texture = const_cast<Node&>(node);
    TextureBinding binding;
    binding.target = GL_TEXTURE_3D;
    binding.name = name;
    binding.components = std::clamp(components, 1, 4);
    binding.repeatS = texture.GetRepeatSField().GetValue();
    binding.repeatT = texture.GetRepeatTField().GetValue();
    binding.repeatR = texture.GetRepeatRField().GetValue();
    return binding;
}

} // namespace

void OpenGLRenderVisitor::ConstVisit(const PixelTexture3D& node) {
    PixelTexture3DRenderCacheOpenGL* cache = m_engine ? UpdatePixelTexture3DCache(node, *m_engine) : nullptr;
    if (!cache)
        return;
    // Its TextureProperties shape only the upload: the wrap modes always come from the repeat fields.
    TextureBinding binding = VolumeBinding(node, cache->GetTexture(), cache->GetComponents());
    binding.counted = false;
    BindTexture2D(binding, nullptr);
}

void OpenGLRenderVisitor::ConstVisit(const ImageTexture3D& node) {
    ImageTexture3DRenderCacheOpenGL* cache = m_engine ? UpdateImageTexture3DCache(node, *m_engine) : nullptr;
    if (!cache)
        return;
    // Unlike PixelTexture3D, this passes its TextureProperties on, so they can replace the wrap
    // modes taken from the repeat fields.
    BindTexture2D(VolumeBinding(node, cache->textureId, cache->GetComponents()), node.textureProperties.GetNode());
}

void OpenGLRenderVisitor::ConstVisit(const ComposedTexture3D& node) {
    ComposedTexture3DRenderCacheOpenGL* cache = m_engine ? UpdateComposedTexture3DCache(node, *m_engine) : nullptr;
    if (!cache)
        return;
    const NodeBase* properties = node.textureProperties.GetNode();
    BindTexture2D(VolumeBinding(node, cache->GetTexture(), cache->GetComponents()),
                  properties ? properties : ComposedTexture3DRenderCacheOpenGL::FindTextureProperties(node));
}

void OpenGLRenderVisitor::ConstVisit(const MovieTexture& node) {
    MovieTextureRenderCacheOpenGL* cache = m_engine ? UpdateMovieTextureCache(node, *m_engine) : nullptr;
    if (!cache)
        return;
    auto& texture = const_cast<MovieTexture&>(node);
    TextureBinding binding;
    binding.name = cache->GetTexture();
    binding.components = std::clamp(cache->GetComponents(), 1, 4);
    // Orientation is asked of the cache on each visit instead of being fixed by the node type.
    binding.flip = cache->IsFlipped();
    binding.ignoreTexturesSwitch = true;
    binding.repeatS = texture.GetRepeatSField().GetValue();
    binding.repeatT = texture.GetRepeatTField().GetValue();
    BindTexture2D(binding, node.textureProperties.GetNode());
}

// Binds one child texture per unit, then records the set in the appearance for the code that draws
// the geometry.
void OpenGLRenderVisitor::ConstVisit(const MultiTexture& node) {
    MultiTextureRenderCacheOpenGL* cache = UpdateMultiTextureCache(node);
    const int32_t units = m_engine ? std::max(m_engine->GetMaxTextureUnits(), 0) : 0;
    // Textures beyond the hardware's units are dropped: with 4 units and 6 textures, n is 4.
    // Without an engine n is 0 and the loop does not run. The comparison is made in 64 bits,
    // before narrowing.
    const auto n = static_cast<uint32_t>(std::min(static_cast<uint64_t>(units), node.texture.GetCount()));
    OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    const auto* transforms = static_cast<const MultiTextureTransform*>(appearance.multiTextureTransform);
    // Must be lowered again after the loop, or later single textures would keep whatever combiner
    // an earlier MultiTexture left on their unit.
    m_bindingStages = true;
    for (uint32_t i = 0; i < n; ++i) {
        // The unit is chosen first because GL's texture binds and environment settings act on the
        // active one.
        glActiveTexture(GL_TEXTURE0 + i);
        // Each stage's transform is put in place before its texture is visited, so that the bind
        // finds the one belonging to this unit.
        if (transforms)
            appearance.textureTransform = ResolveProtoInstance(transforms->textureTransform.GetNode(i));
        if (const NodeBase* texture = ResolveProtoInstance(node.texture.GetNode(i)))
            texture->ConstAccept(*this);
        // Runs even when the stage has no texture, which keeps modes and units in step by index.
        cache->ApplyMode(i, node);
    }
    m_bindingStages = false;
    // Code that sets texture state without choosing a unit, such as the glTexEnvi in
    // BindTexture2D, expects unit 0.
    glActiveTexture(GL_TEXTURE0);
    // Written after the loop so that the values describe the whole set, whatever a single stage
    // left there. Stages without a texture are counted too. DrawParticleArrays, for one, reads
    // unitsBound to decide whether to send texture coordinates.
    appearance.unitsBound = n;
    appearance.texCoordSets = n;
    appearance.texCoordUnits = n;
    appearance.multiTexture = true;
    appearance.textureComponents = cache->GetLightingComponents();
}

} // namespace core
