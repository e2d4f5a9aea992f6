/*
 * Gives the OpenGL tests a shared base: an almost empty world, a scene that paints a plain
 * rectangle, and a fixture that starts and stops an engine around each test. The fixture registers
 * the world, builds the engine, lets a derived test adjust settings and only then initializes it.
 * Without an X display the tests are skipped instead of failing.
 */
#pragma once

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "core/scene/SceneBase.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderScene.h"
#include "services/Registry.h"

namespace kelvra_gl_test {

// A world's view with nothing in it but its viewport and clear colour.
class BareScene : public core::SceneBase {
public:
    // The engine has to cope with a world that has no avatar, viewpoint, navigation info or owner
    // node.
    core::AvatarBase* GetAvatar() const override { return nullptr; }
    core::ViewpointBase* GetBoundViewpoint() const override { return nullptr; }
    core::NavigationInfoBase* GetBoundNavigationInfo() const override { return nullptr; }
    core::NodeBase* GetOwnerNode() const override { return nullptr; }
    const std::vector<core::NodeBase*>& GetViewpoints() const override { return m_viewpoints; }
    core::Vec3<float> GetCenter() const override { return {}; }
    bool IsNavigable() const override { return true; }

private:
    // Stays empty, but must be a member because GetViewpoints returns a reference to it.
    std::vector<core::NodeBase*> m_viewpoints;
};

// A render scene that paints a rectangle of the current destination in one colour and remembers when it drew.
class PaintScene : public core::OpenGLRenderScene {
public:
    // The bounds are fractions of the viewport width, from 0 to 1. The order list is optional and
    // not owned, so it must outlive the drawing.
    PaintScene(std::array<float, 3> color, float fromX, float toX, std::vector<PaintScene*>* order = nullptr)
        : m_color(color), m_fromX(fromX), m_toX(toX), m_order(order) {}
    void Render(core::RenderBackend&, core::OpenGLRenderVisitor&) override {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Saves the scissor box and clear colour so that painting does not leak into later
        // drawing.
        glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
        // glClear ignores the viewport and obeys only the scissor box, so the box is what confines
        // the colour. With a viewport 40 wide, 0.5 to 1 gives columns 20 to 39.
        glEnable(GL_SCISSOR_TEST);
        const int x0 = viewport[0] + static_cast<int>(m_fromX * static_cast<float>(viewport[2]));
        const int x1 = viewport[0] + static_cast<int>(m_toX * static_cast<float>(viewport[2]));
        glScissor(x0, viewport[1], x1 - x0, viewport[3]);
        glClearColor(m_color[0], m_color[1], m_color[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glPopAttrib();
        wasQueuedWhileDrawing = IsQueued();
        if (m_order)
            m_order->push_back(this);
    }
    bool wasQueuedWhileDrawing = false;

private:
    std::array<float, 3> m_color;
    float m_fromX;
    float m_toX;
    std::vector<PaintScene*>* m_order;
};

inline bool HaveDisplay() {
    // An empty DISPLAY counts as none, just like an unset one.
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// An engine on an offscreen surface of 64 x 48, with a bare world current.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay())
            GTEST_SKIP() << "no X display";
        registry.SetCurrentScene(&scene);
        engine = std::make_unique<core::OpenGLRenderEngine>(&registry);
        // Runs after the engine is built and before it is initialized, so settings changed here
        // are in place for start-up.
        Configure();
        ASSERT_TRUE(engine->Initialize(0, kWidth, kHeight)) << registry.GetLogText();
        engine->MakeCurrent();
    }
    void TearDown() override {
        engine.reset();
        registry.SetCurrentScene(nullptr);
    }
    virtual void Configure() {}

    std::array<uint8_t, 3> WindowPixel(int x, int y) {
        std::array<uint8_t, 3> pixel{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    // Members are destroyed in reverse order, so the registry and the scene outlive the engine
    // that was given a pointer to the registry.
    core::Registry registry;
    BareScene scene;
    std::unique_ptr<core::OpenGLRenderEngine> engine;
};

} // namespace kelvra_gl_test
