#pragma once

#include "core/math/Vec3.h"

#include <cstdint>
#include <vector>

namespace core {

class AvatarBase;
class NavigationInfoBase;
class NodeBase;
class ViewpointBase;

// The view of a scene or layer: its viewport rectangle, render mode and bound viewpoint.
class SceneBase {
public:
    enum RenderMode : int32_t { Smooth = 0, Flat = 1, Wireframe = 2, Vertices = 3 };

    SceneBase() = default;
    SceneBase(const SceneBase&) = delete;
    SceneBase& operator=(const SceneBase&) = delete;
    virtual ~SceneBase();

    virtual AvatarBase* GetAvatar() const = 0;
    virtual ViewpointBase* GetBoundViewpoint() const = 0;
    virtual NavigationInfoBase* GetBoundNavigationInfo() const = 0;
    virtual NodeBase* GetOwnerNode() const = 0;
    virtual const std::vector<NodeBase*>& GetViewpoints() const = 0;
    virtual Vec3<float> GetCenter() const = 0;
    virtual bool IsNavigable() const = 0;

    // Also tells the browser context that the scene must be drawn again.
    void SetRenderMode(int32_t mode);
    int32_t GetRenderMode() const { return m_renderMode; }

    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    int32_t GetViewportX() const { return m_viewportX; }
    int32_t GetViewportY() const { return m_viewportY; }
    int32_t GetViewportWidth() const { return m_viewportWidth; }
    int32_t GetViewportHeight() const { return m_viewportHeight; }
    void SetViewportSize(int32_t width, int32_t height);

    // The colour a frame of this scene starts from (red, green, blue).
    void SetClearColor(const Vec3<float>& color) { m_clearColor = color; }
    const Vec3<float>& GetClearColor() const { return m_clearColor; }

private:
    Vec3<float> m_clearColor{0.0f, 0.0f, 0.0f};
    int32_t m_viewportX = 0;
    int32_t m_viewportY = 0;
    int32_t m_viewportWidth = 0;
    int32_t m_viewportHeight = 0;
    int32_t m_renderMode = Smooth;
};

} // namespace core
