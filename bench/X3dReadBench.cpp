// Reading a world that is one big IndexedFaceSet in the XML encoding (S x S points on a bumpy grid, one
// quad per cell; the mesh1M world at S = 1000, about 50 MB), against its floor in the same iterations:
// the same file read with fread and every number in it converted with from_chars. Three sizes, a quarter,
// half and all of the million points, so growth faster than linear shows.
#include "core/module/ModuleBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"
#include "support/FloorRatio.h"
#include "support/MeshWorld.h"
#include "support/NumberScan.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Browser {
    Browser() {
        registry.SetNodeTable(&table);
        sample = new core::RootNode(&registry, nullptr);
        initializer = std::make_unique<core::NodeFactoryInitializer>(&registry, sample.Get(),
                                                                     core::BuiltInNodeClasses());
        core::RegisterSceneReaders(registry);
    }
    ~Browser() {
        sample = nullptr;
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }
    core::Registry registry;
    core::NodeTable table{&registry};
    core::SPtr<core::RootNode> sample;
    std::unique_ptr<core::NodeFactoryInitializer> initializer;
};

void BM_X3DLoad(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("kelvra-x3dmesh-" + std::to_string(getpid()) + "-" + std::to_string(side) + ".x3d"))
            .string();
    const std::string text = benchsupport::MeshWorldX3DText(side);
    std::ofstream(path, std::ios::binary) << text;
    Browser browser;
    benchsupport::FloorTimes times;
    for (auto _ : state) {
        core::SPtr<core::RootNode> world(new core::RootNode(&browser.registry, nullptr));
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = browser.registry.LoadSceneFromUrl(path, &world->GetChildren(), "", "", false);
        const double seconds = benchsupport::SecondsSince(start);
        if (!loaded)
            state.SkipWithError("load failed");
        state.SetIterationTime(seconds);
        state.PauseTiming();
        world = nullptr;
        const auto floorStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(benchsupport::ReadAndScanNumbers(path));
        times.Add(seconds, benchsupport::SecondsSince(floorStart));
        state.ResumeTiming();
    }
    times.Report(state);
    std::filesystem::remove(path);
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
    state.SetComplexityN(static_cast<int64_t>(side) * side);
}
BENCHMARK(BM_X3DLoad)
    ->Arg(500)
    ->Arg(707)
    ->Arg(1000)
    ->Iterations(5)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
