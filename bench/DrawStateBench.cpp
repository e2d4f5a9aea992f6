// Drawing 10,000 lit squares, each under its own matrix, with one shared appearance and with 10,000
// distinct ones: through the render visitor (clean appearance per object, Shape and Appearance visits,
// material, arrays bound from one vertex buffer) against the bare GL loop that sets the same matrix and
// material and draws the same buffer. Needs an X display (Xvfb will do).
#include <GL/glew.h>

#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/Shape.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "services/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace core;

constexpr int kObjects = 10000;

// The scene and GL objects that both benchmarks draw from. A null engine means there is no display
// or it failed to start; the buffer, matrices and shapes are then never made, so callers test the
// engine first.
struct DrawWorld {
    DrawWorld() {
        registry.SetNodeTable(&table);
        root = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, root.Get(), BuiltInNodeClasses());
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        engine = std::make_unique<OpenGLRenderEngine>(&registry);
        if (!engine->Initialize(0, 256, 256)) {
            engine.reset();
            return;
        }
        // The GL calls below need a current context.
        engine->MakeCurrent();
        // Four corner positions followed by four normals along +z. The positions take 12 floats of
        // 4 bytes, so the normals begin at byte 48, the offset given to both drawing paths.
        const float square[] = {-0.01f, -0.01f, 0, 0.01f, -0.01f, 0, 0.01f, 0.01f, 0, -0.01f, 0.01f, 0,
                                0,      0,      1, 0,     0,      1, 0,     0,     1, 0,      0,     1};
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(square), square, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        buffers.vertexBuffer = buffer;
        buffers.normalOffset = 48;
        for (int i = 0; i < kObjects; ++i) {
            // Lays the squares out in a grid of 100 by 100 at depth -2. Object 250 is column 50,
            // row 2, and lands at x = 0, y = -0.96. The spacing of 0.02 equals a square's width,
            // so neighbours touch without overlapping.
            Matrix4<float> m = Matrix4<float>::Identity();
            m.AppendTranslation(-1.0f + 2.0f * static_cast<float>(i % 100) / 100.0f,
                                -1.0f + 2.0f * static_cast<float>(i / 100) / 100.0f, -2.0f);
            matrices.push_back(m);
        }
        shared = MakeShapes(true);
        distinct = MakeShapes(false);
    }
    // Shapes go first, and the buffer is deleted while the engine's context still exists. Without
    // an engine there is no context, so the GL call is skipped. Root, classes and table follow in
    // that order, so nodes never outlive their classes.
    ~DrawWorld() {
        shared.clear();
        distinct.clear();
        if (engine)
            glDeleteBuffers(1, &buffer);
        engine.reset();
        root = nullptr;
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }

    // The type number must belong to class T, as the cast is not checked at run time.
    template <class T> SPtr<T> Make(int type) {
        return SPtr<T>(static_cast<T*>(table.CreateNode(type, root.Get())));
    }

    std::vector<SPtr<Shape>> MakeShapes(bool oneAppearance) {
        std::vector<SPtr<Shape>> shapes;
        SPtr<Appearance> common;
        for (int i = 0; i < kObjects; ++i) {
            // The first pass always makes an appearance, because the pointer starts empty. With
            // one appearance it is reused for all shapes and keeps the colour of object 0;
            // otherwise each shape gets its own nodes. Only seven colours occur (object 10 has red
            // 3/7), but equal colours still sit in separate nodes.
            if (!common || !oneAppearance) {
                auto material = Make<Material>(NodeTypeMaterial);
                material->diffuseColor.GetValue() = Color3<float>(static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f);
                common = Make<Appearance>(NodeTypeAppearance);
                common->material.SetNode(material.Get());
            }
            shapes.push_back(Make<Shape>(NodeTypeShape));
            shapes.back()->GetAppearanceField().SetNode(common.Get());
        }
        return shapes;
    }

    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> root;
    std::unique_ptr<NodeFactoryInitializer> initializer;
    std::unique_ptr<OpenGLRenderEngine> engine;
    GLuint buffer = 0;
    GeometryBuffers buffers;
    std::vector<Matrix4<float>> matrices;
    std::vector<SPtr<Shape>> shared;
    std::vector<SPtr<Shape>> distinct;
};

DrawWorld& World() {
    // Built on the first call, by whichever benchmark runs first, and then shared, so the cost of
    // 20,000 shapes falls outside the timed loops.
    static DrawWorld world;
    return world;
}

void BareLoop(benchmark::State& state) {
    DrawWorld& world = World();
    if (!world.engine) {
        state.SkipWithError("no display");
        return;
    }
    // Argument 0 means one shared appearance and 1 means distinct ones, as in RenderVisitor.
    const bool oneAppearance = state.range(0) == 0;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, world.buffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        // With a buffer bound, these pointers are byte offsets into it: positions at 0, normals at
        // 48.
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>(48));
        for (int i = 0; i < kObjects; ++i) {
            glLoadMatrixf(world.matrices[static_cast<size_t>(i)].e);
            // GL keeps the material until it is changed, so the shared case sets it once a frame
            // and the distinct case 10,000 times. The colour formula is the one MakeShapes uses.
            if (!oneAppearance || i == 0) {
                const GLfloat diffuse[4] = {static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f, 1.0f};
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
            }
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Waits until the drawing is complete; otherwise an iteration would measure little more
        // than the queueing of commands.
        glFinish();
    }
    // The visitor draws in the same context, so the light is not left on for it.
    glDisable(GL_LIGHT0);
    // One iteration is one frame, and the rate flag divides the count by the elapsed time.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void RenderVisitor(benchmark::State& state) {
    DrawWorld& world = World();
    if (!world.engine) {
        state.SkipWithError("no display");
        return;
    }
    const std::vector<SPtr<Shape>>& shapes = state.range(0) == 0 ? world.shared : world.distinct;
    OpenGLRenderVisitor& visitor = *world.engine->GetRenderVisitor();
    // Added once per call and removed after the loop. The library may call this function several
    // times while it settles on an iteration count, and lights must not carry over from call to
    // call.
    visitor.GetState().AddHeadlight();
    const GeometrySurface surface;
    // The same four-vertex fan as in the bare loop, so the difference in time comes from the state
    // handling around it.
    const auto draw = [] { glDrawArrays(GL_TRIANGLE_FAN, 0, 4); };
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < kObjects; ++i) {
            // The object and its matrix are set before the appearance is applied, and the arrays
            // are drawn only if that step returns true.
            visitor.DrawObject(*shapes[static_cast<size_t>(i)], world.matrices[static_cast<size_t>(i)]);
            if (visitor.ApplyFilledAppearance())
                visitor.DrawFilledArrays(world.buffers, surface, draw);
        }
        glFinish();
    }
    visitor.GetState().ResetLightsAndClipPlanes();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BareLoop)->Arg(0)->Arg(1)->ArgName("distinct")->Unit(benchmark::kMillisecond);
BENCHMARK(RenderVisitor)->Arg(0)->Arg(1)->ArgName("distinct")->Unit(benchmark::kMillisecond);

} // namespace
