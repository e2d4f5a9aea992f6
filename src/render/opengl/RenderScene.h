#pragma once

namespace core {

class OpenGLRenderVisitor;
class RenderBackend;

// One entry of the engine's render queue: a scene the preprocess walk collected for this frame, which
// draws itself through the backend and the engine's render visitor. The queued flag stays set from its queuing until the frame drew it.
class OpenGLRenderScene {
public:
    virtual ~OpenGLRenderScene() = default;
    virtual void Render(RenderBackend& backend, OpenGLRenderVisitor& visitor) = 0;

    bool IsQueued() const { return m_queued; }
    void SetQueued(bool queued) { m_queued = queued; }

private:
    bool m_queued = false;
};

} // namespace core
