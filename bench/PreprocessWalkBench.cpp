// The per-frame preprocess walk over worlds of N Transform/Shape/Appearance/Material/Box groups laid out
// on a grid in front of the camera: the time per shape should stay flat as N grows from 10,000 to 100,000.
// A second series puts the groups under one scoped light, so every shape goes into a light scope.
#include "core/module/SPtr.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/walk/PreprocessWalk.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace core;

// The setup for one walk: a world of count groups, a camera facing it and an engine. Everything
// here is built before timing starts.
struct WalkWorld {
    explicit WalkWorld(int64_t count, bool scoped) {
        registry.SetNodeTable(&table);
        Avatar::RegisterFactory(registry);
        world = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, world.Get(), BuiltInNodeClasses());
        RegisterSceneReaders(registry);
        // The smallest square that holds the groups: 10,000 gives a side of 100, while 100,000
        // gives 317, whose last row is only partly filled.
        const int64_t side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        std::string text;
        // A group's text takes at most 131 characters at the larger size, where coordinates reach
        // 632, so 140 each leaves room for the header and avoids regrowth.
        text.reserve(static_cast<size_t>(count) * 140);
        // A light with global FALSE lights just its own parent group's contents. It must therefore
        // sit inside the same Group as the Transforms to put them in its scope.
        text += scoped ? "Group { children [ DirectionalLight { global FALSE }\n" : "Group { children [\n";
        for (int64_t i = 0; i < count; ++i)
            text += "Transform { translation " + std::to_string((i % side) * 2) + " " + std::to_string((i / side) * 2) +
                    " 0 children Shape { appearance Appearance { material Material { } } "
                    "geometry Box { size 1 1 1 } } }\n";
        text += "] }\n";
        registry.CreateSceneFromString(text, &world->GetChildren(), "", "vrml", false);
        registry.SetCurrentScene(&world->GetRootScene());
        world->GetRootScene().SetViewportSize(640, 480);
        // Far enough back to see the whole grid, so nothing is culled and every shape is collected.
        const float middle = static_cast<float>(side);
        // The grid spans 0 to 2 * (side - 1), so side is within one unit of its centre. For 10,000
        // shapes the camera stands at (100, 100, 300) and, unrotated, looks down -z at the boxes
        // around z = 0.
        world->GetAvatar()->SetWorldPosition({middle, middle, middle * 3.0f}, Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f));
        engine = std::make_unique<OpenGLRenderEngine>(&registry);
    }
    // The engine goes while the registry and scene it works with still exist. The registry then
    // lets go of the current scene before that scene's nodes are cleared.
    ~WalkWorld() {
        engine.reset();
        registry.SetCurrentScene(nullptr);
        world->GetChildren().Clear();
        world = nullptr;
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }

    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> world;
    std::unique_ptr<NodeFactoryInitializer> initializer;
    std::unique_ptr<OpenGLRenderEngine> engine;
};

void Walk(benchmark::State& state, bool scoped) {
    WalkWorld world(state.range(0), scoped);
    OpenGLPreprocessVisitor& walk = world.engine->GetPreprocessVisitor();
    size_t collected = 0;
    for (auto _ : state) {
        // Clearing happens inside the timed loop, so its cost counts towards the time per shape.
        world.engine->ClearQueue();
        walk.PreprocessFrame();
        OpenGLScene3D& scene = walk.GetRootScene3D();
        collected = scene.objects.size();
        // Shapes under the scoped light are held in the sub-scenes, so the root list alone would
        // miss them. The sum lets the shapes counter be compared with N in both series.
        for (const auto& scope : scene.subScenes)
            collected += scope->objects.size();
        benchmark::DoNotOptimize(collected);
    }
    state.counters["shapes"] = static_cast<double>(collected);
    // Rate and invert together give elapsed time divided by shapes walked: 100 walks of 10,000
    // shapes in 2 s show as 2 microseconds. This is the figure that should stay flat between
    // sizes.
    state.counters["per_shape"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PreprocessWalk(benchmark::State& state) {
    Walk(state, false);
}
void BM_PreprocessWalkScoped(benchmark::State& state) {
    Walk(state, true);
}

BENCHMARK(BM_PreprocessWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreprocessWalkScoped)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
