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
#include "support/NumberScan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

std::string MeshWorld(int side) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile='Interchange' version='3.3'>\n"
        "<Scene>\n<Shape><Appearance><Material/></Appearance>\n<IndexedFaceSet coordIndex='";
    text.reserve(static_cast<size_t>(side) * side * 56);
    char number[64];
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x) {
            const int p = z * side + x;
            const int n =
                std::snprintf(number, sizeof number, "%d %d %d %d -1\n", p, p + side, p + side + 1, p + 1);
            text.append(number, static_cast<size_t>(n));
        }
    text += "'>\n<Coordinate point='";
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const int n =
                std::snprintf(number, sizeof number, "%d %d %.1f,\n", x, z, ((x * 7 + z * 3) % 5) * 0.1);
            text.append(number, static_cast<size_t>(n));
        }
    return text + "'/>\n</IndexedFaceSet>\n</Shape>\n</Scene>\n</X3D>\n";
}

// Reads the file whole and converts each number in it.
double ReadAndScanNumbers(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<char> text(static_cast<size_t>(std::max(size, 0L)));
    const size_t read = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    return benchsupport::ScanNumbers(std::string_view(text.data(), read));
}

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
    const std::string text = MeshWorld(side);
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
        benchmark::DoNotOptimize(ReadAndScanNumbers(path));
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
