#pragma once

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fields/MFURL.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/ShaderPart.h"
#include "render/opengl/GLTestSupport.h"
#include "support/NodeTestEnv.h"

namespace kelvra_draw_test {

// Every built-in node class and one world root the nodes under test are made in.
struct DrawNodes : testsupport::NodeTestEnv {
    DrawNodes() : NodeTestEnv(core::BuiltInNodeClasses()) { EnableContentMessages(); }

    template <class T> core::SPtr<T> MakeNode(std::string_view name) { return Make<T>(name); }

    // A GLSL ComposedShader of two inline parts.
    core::SPtr<core::ComposedShader> MakeComposedShader(const char* vertex, const char* fragment) {
        auto shader = MakeNode<core::ComposedShader>("ComposedShader");
        shader->GetLanguageField().GetValue() = "GLSL";
        for (auto [type, source] : {std::pair{"VERTEX", vertex}, std::pair{"FRAGMENT", fragment}}) {
            auto part = MakeNode<core::ShaderPart>("ShaderPart");
            part->type.GetValue() = type;
            part->url.GetValue().push_back(core::UrlEntry(source));
            shader->parts.AddNode(part.Get());
        }
        return shader;
    }
};

// An offscreen engine with the node classes, a perspective of 90 degrees looking down -z and a unit quad
// drawn from a bare vertex buffer of positions and normals.
class DrawPixelTest : public kelvra_gl_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.1, 0.1, -0.075, 0.075, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
        // Quads drawn again at the same depth replace the last.
        glDisable(GL_DEPTH_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        if (m_buffer)
            glDeleteBuffers(1, &m_buffer);
        EngineTest::TearDown();
    }

    // A square of side 2 * half at depth z (eye space, identity model-view) facing +z, cut into cells x cells
    // squares, since fixed-function lighting is reckoned at the vertices.
    void DrawQuad(float z, float half = 4.0f, int cells = 1) {
        std::vector<float> vertices;
        const float step = 2.0f * half / static_cast<float>(cells);
        auto add = [&](int i, int j) {
            const float v[6] = {-half + step * static_cast<float>(i), -half + step * static_cast<float>(j), z, 0, 0, 1};
            vertices.insert(vertices.end(), v, v + 6);
        };
        for (int i = 0; i < cells; ++i) {
            for (int j = 0; j < cells; ++j) {
                add(i, j);
                add(i + 1, j);
                add(i + 1, j + 1);
                add(i, j);
                add(i + 1, j + 1);
                add(i, j + 1);
            }
        }
        if (!m_buffer)
            glGenBuffers(1, &m_buffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), nullptr);
        glNormalPointer(GL_FLOAT, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 6));
        glPopMatrix();
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    std::array<uint8_t, 3> Centre() { return WindowPixel(kWidth / 2, kHeight / 2); }

    DrawNodes nodes;

private:
    GLuint m_buffer = 0;
};

inline int Byte(float value) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
}

// One channel within 3 levels of the expected value.
#define EXPECT_CHANNELS_NEAR(pixel, r, g, b)                                                                   \
    do {                                                                                                       \
        const auto kelvraPixel = (pixel);                                                                      \
        EXPECT_NEAR(kelvraPixel[0], ::kelvra_draw_test::Byte(r), 3) << "red";                                 \
        EXPECT_NEAR(kelvraPixel[1], ::kelvra_draw_test::Byte(g), 3) << "green";                               \
        EXPECT_NEAR(kelvraPixel[2], ::kelvra_draw_test::Byte(b), 3) << "blue";                                \
    } while (0)

} // namespace kelvra_draw_test
