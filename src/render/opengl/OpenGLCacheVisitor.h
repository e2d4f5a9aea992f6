#pragma once

#include "runtime/CacheVisitor.h"

namespace core {

class OpenGLRenderEngine;
class Registry;

// The cache-building walk of the OpenGL engine: it makes and fills the OpenGL caches of the nodes the walk
// reaches ahead of their first drawing, so that the first frame that shows a world does not stall on
// program compilation, image loading or tessellation. What it builds follows three settings: the
// appearance side (shaders with the textures they sample, multi, composed, pixel and movie textures,
// TextureProperties) by default, geometry (texts among it) and image textures only when asked. Particle
// systems get their caches always. It builds on the GL context current when it runs (the render context).
class OpenGLCacheVisitor final : public CacheVisitor {
public:
    explicit OpenGLCacheVisitor(Registry* registry);
    ~OpenGLCacheVisitor() override;

    // "config/rendering/openGL/enableOpenGL{Appearance,Geometry,Texture}Caching"; a missing key keeps its
    // default (on, off, off).
    void ReadSettings();
    void SetRenderEngine(OpenGLRenderEngine* engine) { m_engine = engine; }

    bool GetAppearanceCaching() const { return m_appearanceCaching; }
    bool GetGeometryCaching() const { return m_geometryCaching; }
    bool GetTextureCaching() const { return m_textureCaching; }

protected:
    void _BuildNode(const NodeBase& node) override;
    bool _WalksAppearances() const override { return m_appearanceCaching; }
    bool _WalksGeometries() const override { return m_geometryCaching; }

private:
    void _BuildGeometry(NodeBase& node);
    void _BuildTexture(const NodeBase* node);
    void _BuildShaderTextures(const NodeBase& shader);
    void _BuildProperties(const NodeBase* properties);
    void _BuildOwnProperties(const NodeBase& texture);

    Registry* m_registry;
    OpenGLRenderEngine* m_engine = nullptr;
    bool m_appearanceCaching = true;
    bool m_geometryCaching = false;
    bool m_textureCaching = false;
};

} // namespace core
