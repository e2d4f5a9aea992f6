#include "core/nodefields/MFGenericNode.h"
#include "nodes/appearance/ComposedCubeMapTexture.h"
#include "nodes/appearance/ImageCubeMapTexture.h"
#include "nodes/appearance/ComposedTexture3D.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/MultiTexture.h"
#include "render/opengl/OpenGLRenderEngine.h"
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
