// The first frame of a world that is one big IndexedFaceSet (S x S points on a bumpy grid facing the
// viewer, one quad per cell, lit, so its normals are generated): reading the file, building the render
// caches, uploading and drawing to glFinish, as `snapshot --time 0` does. The floor, in the same
// iterations and GL context, reads the same file, converts its numbers with from_chars, uploads the points
// and the triangles' indices to buffers and draws them once. "ours_mb" is what the world holds on the heap
// once drawn (the driver's copies of the buffers included: llvmpipe keeps them in the process), "floor_mb"
// the floor's arrays and their copies, both in the first iteration ("ours_mb" also holds what llvmpipe's
// rasteriser keeps after drawing that many triangles, which the computed "floor_mb" leaves out; drawing
// the floor first to make that memory beforehand left the heap measure meaningless, since the driver
// frees the floor's buffers while ours are measured). The world's faces are flat-shaded
// (creaseAngle 0), which we draw with a normal per vertex and one vertex per point; the floor draws the
// same triangles with one normal for all, so it moves half our vertex bytes and shades nothing per face.
// Needs an X display (Xvfb will do).
#include <GL/glew.h>

#include "BenchBrowser.h"
#include "core/math/Quaternion.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "support/FloorRatio.h"
#include "support/MeshWorld.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <time.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace core;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string ReadWhole(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        text.resize(static_cast<size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
    }
    return text;
}

// The processor time of the whole process (llvmpipe draws in threads of its own), which a loaded machine
// disturbs less than the wall time.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the heap holds, in megabytes; unlike the resident size it falls when memory is freed.
double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The numbers between the `[` after `key` and the next `]`.
template <class T> std::vector<T> NumbersAfter(std::string_view text, std::string_view key) {
    std::vector<T> out;
    size_t at = text.find(key);
    if (at == std::string_view::npos)
        return out;
    at = text.find('[', at);
    const size_t end = text.find(']', at);
    const char* p = text.data() + at + 1;
    const char* stop = text.data() + end;
    while (p < stop) {
        const char c = *p;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            T value{};
            const std::from_chars_result result = std::from_chars(p, stop, value);
            if (result.ec == std::errc()) {
                out.push_back(value);
                p = result.ptr;
                continue;
            }
        }
        ++p;
    }
    return out;
}

struct MeshFrame {
    explicit MeshFrame(int side) : side(side) {
        path = (std::filesystem::temp_directory_path() / ("kelvra_mesh_" + std::to_string(::getpid()) + "_" +
                                                          std::to_string(side) + ".wrl"))
                   .string();
        std::ofstream(path) << benchsupport::MeshWorldText(side);
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        engine = std::make_unique<OpenGLRenderEngine>(&browser.registry);
        if (!engine->Initialize(0, kWidth, kHeight))
            engine.reset();
    }
    ~MeshFrame() {
        if (engine) {
            engine->MakeCurrent();
            engine->Release();
        }
        engine.reset();
        browser.registry.SetCurrentScene(nullptr);
        std::filesystem::remove(path);
    }

    // Reads, prepares and draws the world; it stays until `Drop`.
    void Ours() {
        world = new RootNode(&browser.registry, nullptr);
        const std::string text = ReadWhole(path);
        browser.registry.CreateSceneFromString(text, &world->GetChildren(), "", "vrml", false);
        browser.registry.SetCurrentScene(&world->GetRootScene());
        world->GetRootScene().SetViewportSize(kWidth, kHeight);
        // Far enough back to see the whole grid, so nothing is culled.
        const float middle = static_cast<float>(side) / 2.0f;
        world->GetAvatar()->SetWorldPosition({middle, middle, static_cast<float>(side) * 3.0f},
                                             Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f));
        engine->MakeCurrent();
        engine->BeginFrame();
        engine->RenderFrame();
        glFinish();
    }
    void DropOurs() {
        browser.registry.SetCurrentScene(nullptr);
        world->GetChildren().Clear();
        world = nullptr;
        // The released buffers go back at the next frame's start, and the driver frees them once it has
        // finished with them.
        engine->BeginFrame();
        glFinish();
    }

    // The same file's numbers into a vertex and an index buffer, drawn once.
    void Floor() {
        const std::string text = ReadWhole(path);
        floorPoints = NumbersAfter<float>(text, "point");
        const std::vector<int32_t> coordIndex = NumbersAfter<int32_t>(text, "coordIndex");
        floorIndices.clear();
        floorIndices.reserve(coordIndex.size() * 6 / 5);
        size_t first = 0;
        for (size_t i = 0; i <= coordIndex.size(); ++i) {
            if (i < coordIndex.size() && coordIndex[i] >= 0)
                continue;
            for (size_t k = first + 2; k < i; ++k)
                floorIndices.insert(floorIndices.end(), {static_cast<uint32_t>(coordIndex[first]),
                                                         static_cast<uint32_t>(coordIndex[k - 1]),
                                                         static_cast<uint32_t>(coordIndex[k])});
            first = i + 1;
        }
        engine->MakeCurrent();
        glGenBuffers(2, floorBuffers);
        glBindBuffer(GL_ARRAY_BUFFER, floorBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floorPoints.size() * sizeof(float)),
                     floorPoints.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, floorBuffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(floorIndices.size() * sizeof(uint32_t)),
                     floorIndices.data(), GL_STATIC_DRAW);
        FloorDraw();
    }
    // The uploaded triangles drawn once more.
    void FloorDraw() {
        glBindBuffer(GL_ARRAY_BUFFER, floorBuffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, floorBuffers[1]);
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.1, 0.1, -0.075, 0.075, 0.1, side * 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(-side / 2.0f, -side / 2.0f, -side * 3.0f);
        glNormal3f(0, 0, 1);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(floorIndices.size()), GL_UNSIGNED_INT, nullptr);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        glFinish();
    }
    // The floor's arrays and the driver's copy of them. (The heap cannot tell: the driver frees the other
    // side's buffers while the floor runs.)
    double FloorMegabytes() const {
        const double bytes = static_cast<double>(floorPoints.size() * sizeof(float) +
                                                 floorIndices.size() * sizeof(uint32_t));
        return 2.0 * bytes / (1024.0 * 1024.0);
    }
    void DropFloor() {
        glDeleteBuffers(2, floorBuffers);
        glFinish();
        floorPoints = {};
        floorIndices = {};
    }

    benchsupport::BenchBrowser browser;
    std::unique_ptr<OpenGLRenderEngine> engine;
    SPtr<RootNode> world;
    int side;
    std::string path;
    std::vector<float> floorPoints;
    std::vector<uint32_t> floorIndices;
    GLuint floorBuffers[2] = {0, 0};
};

void BM_MeshFirstFrame(benchmark::State& state) {
    MeshFrame frame(static_cast<int>(state.range(0)));
    if (!frame.engine) {
        state.SkipWithError("no display");
        return;
    }
    using Clock = std::chrono::steady_clock;
    benchsupport::FloorTimes times;
    bool first = true;
    for (auto _ : state) {
        const double before = HeapMegabytes();
        const Clock::time_point start = Clock::now();
        frame.Ours();
        const double ours = benchsupport::SecondsSince(start);
        const double oursMb = HeapMegabytes() - before;
        frame.DropOurs();
        const Clock::time_point middle = Clock::now();
        frame.Floor();
        times.Add(ours, benchsupport::SecondsSince(middle));
        const double floorMb = frame.FloorMegabytes();
        frame.DropFloor();
        if (first) {
            state.counters["ours_mb"] = oursMb;
            state.counters["floor_mb"] = floorMb;
            first = false;
        }
        state.SetIterationTime(ours);
    }
    times.Report(state);
    state.SetComplexityN(state.range(0) * state.range(0));
}
// The frames after the first: the same mesh drawn again from its caches, against the floor drawing its
// buffers again; besides the wall times, the process's processor times ("ours_cpu_ms", "floor_cpu_ms",
// "x_floor_cpu"), which the other work on a shared machine disturbs less.
void BM_MeshFrame(benchmark::State& state) {
    MeshFrame frame(static_cast<int>(state.range(0)));
    if (!frame.engine) {
        state.SkipWithError("no display");
        return;
    }
    frame.Ours();
    frame.Floor();
    using Clock = std::chrono::steady_clock;
    benchsupport::FloorTimes wall;
    std::vector<double> oursCpu;
    std::vector<double> floorCpu;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double startCpu = ProcessSeconds();
        frame.engine->BeginFrame();
        frame.engine->RenderFrame();
        glFinish();
        const double ours = benchsupport::SecondsSince(start);
        oursCpu.push_back(ProcessSeconds() - startCpu);
        const Clock::time_point middle = Clock::now();
        const double middleCpu = ProcessSeconds();
        frame.FloorDraw();
        wall.Add(ours, benchsupport::SecondsSince(middle));
        floorCpu.push_back(ProcessSeconds() - middleCpu);
        state.SetIterationTime(ours);
    }
    wall.Report(state);
    const double oursCpuMedian = benchsupport::MedianOf(oursCpu);
    const double floorCpuMedian = benchsupport::MedianOf(floorCpu);
    state.counters["ours_cpu_ms"] = oursCpuMedian * 1e3;
    state.counters["floor_cpu_ms"] = floorCpuMedian * 1e3;
    state.counters["x_floor_cpu"] = floorCpuMedian > 0 ? oursCpuMedian / floorCpuMedian : 0.0;
    frame.DropFloor();
    frame.DropOurs();
    state.SetComplexityN(state.range(0) * state.range(0));
}
BENCHMARK(BM_MeshFrame)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MeshFirstFrame)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
