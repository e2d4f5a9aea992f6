#include <GL/glew.h>

#include "nodes/appearance/RenderGroup.h"
#include "nodes/appearance/RenderShape.h"
#include "nodes/appearance/Shadow.h"
#include "nodes/structure/Layer.h"
#include "nodes/structure/Layer2D.h"
#include "nodes/structure/Layer3D.h"
#include "nodes/structure/LayerSet.h"
#include "nodes/structure/LayoutLayer.h"
#include "nodes/structure/StaticGroup.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "render/opengl/walk/WalkCaches.h"
#include "services/Registry.h"

namespace core {

namespace {

// The layer's rectangle as viewport and scissor, and a projection of its own; both put back on leaving.
class LayerViewportScope {
public:
    LayerViewportScope(const LayerRectangle& rectangle, GLbitfield extraBits) : m_fog((extraBits & GL_FOG_BIT) != 0) {
        glPushAttrib(GL_SCISSOR_BIT | GL_VIEWPORT_BIT | extraBits);
        glViewport(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
        glScissor(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
        glEnable(GL_SCISSOR_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    ~LayerViewportScope() {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
        if (m_fog)
            OpenGLDrawState::RestoreFogDistance();
    }
    LayerViewportScope(const LayerViewportScope&) = delete;
    LayerViewportScope& operator=(const LayerViewportScope&) = delete;

private:
    bool m_fog;
};

template <class LayerT> LayerRenderCacheOpenGL* LayerCacheOf(const LayerT& node) {
    return static_cast<LayerRenderCacheOpenGL*>(node.GetRenderCache());
}

} // namespace

void OpenGLRenderVisitor::DrawLayerScene(OpenGLScene3D& scene, const LayerRectangle& rectangle, bool is3D) {
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    if (!backend) {
        scene.Clear();
        return;
    }
    {
        LayerViewportScope viewport(rectangle, is3D ? GL_FOG_BIT | GL_POLYGON_BIT : 0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        scene.Render(*backend, *this);
        glDisable(GL_DEPTH_TEST);
        if (!is3D)
            glDisable(GL_CULL_FACE);
        m_sceneDrawn = true;
        // Inside the scissor: the next layer starts with a clear depth buffer where this one drew.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // A Layer3D's lights end with it in worlds of version 3 and later.
    if (is3D && m_registry && m_registry->GetCompatibilityVersion() >= 3.0f)
        m_state.ResetLightsAndClipPlanes();
}

void OpenGLRenderVisitor::ConstVisit(const Layer& node) {
    if (LayerRenderCacheOpenGL* cache = LayerCacheOf(node))
        DrawLayerScene(cache->scene, cache->rectangle, false);
}

void OpenGLRenderVisitor::ConstVisit(const LayoutLayer& node) {
    if (LayerRenderCacheOpenGL* cache = LayerCacheOf(node))
        DrawLayerScene(cache->scene, cache->rectangle, false);
}

void OpenGLRenderVisitor::ConstVisit(const Layer3D& node) {
    if (auto* cache = static_cast<Layer3DRenderCacheOpenGL*>(node.GetRenderCache()))
        DrawLayerScene(cache->scene, cache->rectangle, true);
}

void OpenGLRenderVisitor::ConstVisit(const Layer2D& node) {
    auto* cache = static_cast<Layer2DRenderCacheOpenGL*>(node.GetRenderCache());
    if (!cache)
        return;
    LayerViewportScope viewport(cache->rectangle, 0);
    cache->scene.RenderInViewport(*this);
}

void OpenGLRenderVisitor::ConstVisit(const LayerSet& node) {
    auto* cache = static_cast<LayerSetRenderCacheOpenGL*>(node.GetRenderCache());
    if (!cache || !cache->enclosing)
        return;
    OpenGLSceneBase& enclosing = *cache->enclosing;
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    if (!cache->layer0Listed || !backend) {
        enclosing.Clear();
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    enclosing.Render(*backend, *this);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    m_sceneDrawn = true;
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void OpenGLRenderVisitor::ConstVisit(const RenderShape& node) {
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_NEVER + static_cast<GLenum>(node.GetDepthFunction()));
    glDepthMask(node.writeToDepthBuffer.GetValue() ? GL_TRUE : GL_FALSE);
    if (const NodeBase* shape = ResolveProtoInstance(node.shape.GetNode()))
        shape->ConstAccept(*this);
    glPopAttrib();
}

void OpenGLRenderVisitor::ConstVisit(const RenderGroup& node) {
    auto* cache = static_cast<RenderGroupRenderCacheOpenGL*>(node.GetRenderCache());
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    if (!cache || !backend)
        return;
    // The group is drawn within its scene: what follows it there is not drawn over a finished scene (text
    // would otherwise take another font than the walk gave it, every frame).
    const bool sceneDrawn = m_sceneDrawn;
    cache->scene.Render(*backend, *this);
    m_sceneDrawn = sceneDrawn;
    cache->filled = false;
}

void OpenGLRenderVisitor::ConstVisit(const StaticGroup& node) {
    auto* cache = static_cast<StaticGroupRenderCacheOpenGL*>(node.GetRenderCache());
    if (!cache)
        return;
    std::vector<OpenGLObject>& objects = cache->scene.objects;
    // The recorded list is what the group shows from its first drawing on.
    if (cache->displayList && !cache->backendLife.expired()) {
        glCallList(cache->displayList);
        // The list loads the materials of its shapes behind the draw state's back.
        m_state.ForgetMaterials();
        cache->scene.Clear();
        return;
    }
    if (cache->displayList) {
        // Recorded in a context that is gone: the walk collects the children again for a new list.
        cache->displayList = 0;
        if (objects.empty()) {
            cache->filled = false;
            return;
        }
    }
    auto drawObjects = [&] {
        for (const OpenGLObject& object : objects) {
            if (!object.shape)
                continue;
            glPushMatrix();
            DrawObjectInGroup(*object.shape, object.matrix);
            glPopMatrix();
        }
    };
    // Drawn once for this frame, so that textures and buffers exist before the list records the drawing.
    drawObjects();
    RenderBackend* backend = m_engine ? m_engine->GetBackend() : nullptr;
    const GLuint list = backend ? glGenLists(1) : 0;
    if (list) {
        // The current matrix is the group's; the objects' own are recorded relative to it. Every material
        // goes into the list whole: where it is replayed the GL holds whatever was drawn before.
        m_state.ForgetMaterials();
        glNewList(list, GL_COMPILE);
        drawObjects();
        glEndList();
        cache->displayList = list;
        cache->backend = backend;
        cache->backendLife = backend->LifeToken();
    } else {
        // Nothing recorded to replay: the next frame walks the children again.
        cache->filled = false;
    }
    cache->scene.Clear();
}

} // namespace core
