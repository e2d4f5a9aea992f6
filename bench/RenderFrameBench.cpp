// One drawn frame of a world of N small shapes (N Transform / Shape / Appearance / Material / Box groups on a
// grid, all in view: the nodes10k and nodes100k worlds), the whole engine frame from the preprocess walk to
// glFinish, against its floor in the same GL context: a bare loop that draws the same N boxes from one
// vertex buffer, one matrix, one material and one draw call per box. Needs an X display (Xvfb will do).
#include <GL/glew.h>

#include "BenchBrowser.h"
#include "core/math/Quaternion.h"
#include "core/module/SPtr.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace core;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string ShapeGrid(int64_t count, int64_t side) {
    std::string text;
    text.reserve(static_cast<size_t>(count) * 140);
    text += "Group { children [\n";
    for (int64_t i = 0; i < count; ++i)
        text += "Transform { translation " + std::to_string((i % side) * 2) + " " +
                std::to_string((i / side) * 2) +
                " 0 children Shape { appearance Appearance { material Material { } } geometry Box { size 1 1 "
                "1 } } }\n";
    text += "] }\n";
    return text;
}

// Twelve triangles of a unit box, positions then normals.
std::vector<float> BoxTriangles() {
    std::vector<float> positions;
    std::vector<float> normals;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order) {
                float p[3];
                p[axis] = 0.5f * sign;
                p[u] = corners[k][sign > 0 ? 0 : 1];
                p[v] = corners[k][sign > 0 ? 1 : 0];
                positions.insert(positions.end(), p, p + 3);
                float n[3] = {0, 0, 0};
                n[axis] = sign;
                normals.insert(normals.end(), n, n + 3);
            }
        }
    }
    positions.insert(positions.end(), normals.begin(), normals.end());
    return positions;
}

struct FrameWorld {
    explicit FrameWorld(int64_t count) : count(count) {
        side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        browser.registry.CreateSceneFromString(ShapeGrid(count, side), &world->GetChildren(), "", "vrml",
                                               false);
        browser.registry.SetCurrentScene(&world->GetRootScene());
        world->GetRootScene().SetViewportSize(kWidth, kHeight);
        // Far enough back to see the whole grid, so nothing is culled.
        middle = static_cast<float>(side);
        world->GetAvatar()->SetWorldPosition({middle, middle, middle * 3.0f},
                                             Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f));
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        engine = std::make_unique<OpenGLRenderEngine>(&browser.registry);
        if (!engine->Initialize(0, kWidth, kHeight)) {
            engine.reset();
            return;
        }
        engine->MakeCurrent();
        const std::vector<float> box = BoxTriangles();
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(box.size() * sizeof(float)), box.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~FrameWorld() {
        if (engine) {
            engine->MakeCurrent();
            glDeleteBuffers(1, &buffer);
            engine->Release();
        }
        engine.reset();
        browser.registry.SetCurrentScene(nullptr);
        world->GetChildren().Clear();
        world = nullptr;
    }

    void EngineFrame() {
        engine->BeginFrame();
        engine->RenderFrame();
        glFinish();
    }

    // The same boxes seen from the same place, drawn with the fewest calls the fixed pipeline allows.
    void FloorFrame() {
        glUseProgram(0);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMatrixMode(GL_PROJECTION);
        const double nearPlane = 0.1;
        const double top = nearPlane * std::tan(M_PI / 8.0);
        const double right = top * kWidth / kHeight;
        glLoadIdentity();
        glFrustum(-right, right, -top, top, nearPlane, static_cast<double>(middle) * 10.0);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>(36 * 3 * sizeof(float)));
        const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        for (int64_t i = 0; i < count; ++i) {
            glLoadIdentity();
            glTranslatef(static_cast<float>((i % side) * 2) - middle,
                         static_cast<float>((i / side) * 2) - middle, -middle * 3.0f);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
            glDrawArrays(GL_TRIANGLES, 0, 36);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glFinish();
    }

    benchsupport::BenchBrowser browser;
    SPtr<RootNode> world{new RootNode(&browser.registry, nullptr)};
    std::unique_ptr<OpenGLRenderEngine> engine;
    int64_t count;
    int64_t side = 1;
    float middle = 1.0f;
    GLuint buffer = 0;
};

void BM_RenderFrameShapes(benchmark::State& state) {
    FrameWorld world(state.range(0));
    if (!world.engine) {
        state.SkipWithError("no display");
        return;
    }
    // The first frame builds every cache; the rows are the frames after it.
    world.EngineFrame();
    benchsupport::RunAgainstFloor(
        state, [&] { world.EngineFrame(); }, [&] { world.FloorFrame(); });
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RenderFrameShapes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
