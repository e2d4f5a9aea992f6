#pragma once

#include "runtime/CacheVisitor.h"

#include <memory>

namespace core {

class GLContext;
class OpenGLRenderEngine;
class Registry;

// The cache-building walk of the OpenGL engine: it makes and fills the OpenGL caches of the nodes the walk
// reaches ahead of their first drawing, so that the first frame that shows a world does not stall on
// program compilation, image loading or tessellation. What it builds follows three settings: the
// appearance side (shaders with the textures they sample, multi, composed, pixel and movie textures,
// TextureProperties) by default, geometry (texts among it) and image textures only when asked. Particle
// systems get their caches always. When it builds anything ahead, queued nodes are built on a context of
// its own that shares its objects with the render context; a subtree walked at once (BuildLoaded) is built
// on the context current then.
class OpenGLCacheVisitor final : public CacheVisitor {
public:
    explicit OpenGLCacheVisitor(Registry* registry);
    ~OpenGLCacheVisitor() override;

    // "config/rendering/openGL/enableOpenGL{Appearance,Geometry,Texture}Caching"; a missing key keeps its
    // default (on, off, off).
    void ReadSettings();
    void SetRenderEngine(OpenGLRenderEngine* engine) { m_engine = engine; }

    // The preprocess walk's builder, which lives as long as the walk, builds queued nodes on a context of
    // its own; the engine's short-lived builders never make one and work on the render context.
    void UseOwnContext() { m_usesOwnContext = true; }
    // Makes the builder's own context at the first call (when it uses one and builds anything ahead).
    bool Enqueue(NodeBase* node) override;
    // Builds on the builder's own context, then makes the render context current again.
    void Drain() override;
    bool HasOwnContext() const { return m_context != nullptr; }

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
    void _MakeOwnContext();

    Registry* m_registry;
    OpenGLRenderEngine* m_engine = nullptr;
    bool m_appearanceCaching = true;
    bool m_geometryCaching = false;
    bool m_textureCaching = false;
    std::unique_ptr<GLContext> m_context;
    bool m_usesOwnContext = false;
    bool m_contextTried = false;
};

} // namespace core
