#include "core/nodefields/MFGenericNode.h"
#include "nodes/appearance/ComposedCubeMapTexture.h"
#include "nodes/appearance/ImageCubeMapTexture.h"
#include "nodes/appearance/ComposedTexture3D.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/ImageTexture3D.h"
#include "nodes/appearance/MovieTexture.h"
#include "nodes/appearance/MultiTexture.h"
#include "nodes/appearance/PixelTexture3D.h"
#include "nodes/appearance/RenderBuffer.h"
#include "nodes/geometry/Text.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/caches/TextRenderCaches.h"
#include "render/opengl/draw/MovieTextureCache.h"
#include "render/opengl/draw/MultiTextureCombiner.h"
#include "render/opengl/draw/TextureCaches.h"
#include "render/opengl/walk/PreprocessWalk.h"

namespace core {

void OpenGLPreprocessVisitor::ConstVisit(const ImageTexture& node) {
    if (!m_engine || !m_engine->IsInitialized())
        return;
    const ImageTextureRenderCacheOpenGL* cache = UpdateImageTextureCache(node, *m_engine);
    if (!cache || !cache->GetTexture())
        return;
    const int32_t components = cache->GetComponents();
    if (components == 2 || components == 4)
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const ImageCubeMapTexture& node) {
    if (!m_engine || !m_engine->IsInitialized())
        return;
    const ImageCubeMapTextureRenderCacheOpenGL* cache = UpdateImageCubeMapCache(node, *m_engine);
    if (cache && cache->textureId && (cache->GetComponents() == 2 || cache->GetComponents() == 4))
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const ComposedCubeMapTexture& node) {
    if (!m_engine || !m_engine->IsInitialized())
        return;
    const ComposedCubeMapTextureRenderCacheOpenGL* cache = UpdateComposedCubeMapCache(node, *m_engine);
    if (cache && cache->GetTexture() && (cache->GetComponents() == 2 || cache->GetComponents() == 4))
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const ComposedTexture3D& node) {
    if (!m_engine || !m_engine->IsInitialized())
        return;
    const ComposedTexture3DRenderCacheOpenGL* cache = UpdateComposedTexture3DCache(node, *m_engine);
    if (cache && cache->GetTexture() && (cache->GetComponents() == 2 || cache->GetComponents() == 4))
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const ImageTexture3D& node) {
    if (!m_engine || !m_engine->IsInitialized())
        return;
    const ImageTexture3DRenderCacheOpenGL* cache = UpdateImageTexture3DCache(node, *m_engine);
    if (cache && cache->textureId && (cache->GetComponents() == 2 || cache->GetComponents() == 4))
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const PixelTexture3D& node) {
    // The fourth value is the component count the volume is uploaded with.
    const std::vector<int32_t>& image = node.image.GetValue();
    if (image.size() >= 4 && (image[3] == 2 || image[3] == 4))
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const MovieTexture& node) {
    if (!m_engine || !m_engine->IsInitialized())
        return;
    // The drawing side steps the movie; an existing cache is only read here, so a frame is decoded once.
    const auto* cache = dynamic_cast<const MovieTextureRenderCacheOpenGL*>(node.GetRenderCache());
    if (!cache)
        cache = UpdateMovieTextureCache(node, *m_engine);
    if (cache && cache->GetComponents() == 4)
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const Text& node) {
    if (!m_engine || !m_engine->IsInitialized() || node.string.GetValue().empty())
        return;
    if (!node.GetRenderCache() && node.HasFlag(NodeBase::FlagInvalid))
        return;
    RenderBackend* backend = m_engine->GetBackend();
    TextFontTable* fonts = m_engine->GetFontTable();
    if (!backend || !fonts)
        return;
    UpdateTextCache(const_cast<Text&>(node), *backend, *fonts, m_engine->GetTextResolution(), m_state.mode2D);
    const int32_t mode = TextRenderMode(node);
    if (mode == 1 || mode == 3)
        m_transparent = true;
}

void OpenGLPreprocessVisitor::ConstVisit(const RenderBuffer& node) {
    if (const NodeBase* texture = ResolveProtoInstance(node.renderTexture.GetNode()))
        texture->ConstAccept(*this);
}

void OpenGLPreprocessVisitor::ConstVisit(const MultiTexture& node) {
    const MultiTextureRenderCacheOpenGL* cache = UpdateMultiTextureCache(node);
    const bool material = m_transparent;
    bool result = m_transparent;
    for (uint64_t i = 0; i < node.texture.GetCount(); ++i) {
        m_transparent = false;
        if (const NodeBase* texture = ResolveProtoInstance(node.texture.GetNode(i)))
            texture->ConstAccept(*this);
        result = cache->GetStages().StageTransparent(i, result, material, m_transparent, node.alpha.GetValue());
    }
    m_transparent = result;
}

} // namespace core
