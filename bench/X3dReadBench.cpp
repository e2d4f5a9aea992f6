// Reading a generated 50 MB X3D world of IndexedFaceSets with large coordinate and index arrays,
// against a plain std::from_chars scan of the same file's numbers. The load is reported as a multiple
// of the scan ("multiple" counter); the target is at most 10.

#include "core/module/ModuleBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kTargetBytes = 50u << 20;
constexpr int kPointsPerShape = 20000;

std::string MakeWorld() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile='Immersive' version='3.3'>\n"
                       "<head/>\n<Scene>\n";
    text.reserve(kTargetBytes + (1u << 20));
    char number[32];
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int shape = 0; text.size() < kTargetBytes; ++shape) {
        text += "<Shape><IndexedFaceSet coordIndex='";
        for (int i = 0; i + 2 < kPointsPerShape; i += 3) {
            const int n = std::snprintf(number, sizeof number, "%d %d %d -1 ", i, i + 1, i + 2);
            text.append(number, static_cast<size_t>(n));
        }
        text += "'>\n<Coordinate point='";
        for (int i = 0; i < kPointsPerShape; ++i) {
            const int n = std::snprintf(number, sizeof number, "%.4f %.4f %.4f, ", next() / 1000.0,
                                        next() / 1000.0, next() / 1000.0);
            text.append(number, static_cast<size_t>(n));
        }
        text += "'/></IndexedFaceSet></Shape>\n";
    }
    text += "</Scene>\n</X3D>\n";
    return text;
}

// The world written once per run, removed at exit.
struct WorldFile {
    WorldFile() {
        char pattern[] = "/tmp/kelvra-bench-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/world.x3d";
        text = MakeWorld();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~WorldFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::string path;
    std::string text;
};

WorldFile& World() {
    static WorldFile world;
    return world;
}

// Every number of the text through std::from_chars: the floor any reader of the file stands on.
double ScanNumbers(const std::string& text, size_t& count) {
    double sum = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    count = 0;
    while (p < end) {
        const char c = *p;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            float value = 0;
            auto result = std::from_chars(p, end, value);
            if (result.ec == std::errc()) {
                sum += value;
                ++count;
                p = result.ptr;
                continue;
            }
        }
        ++p;
    }
    return sum;
}

double g_scanSeconds = 0;

void BM_FromCharsScan(benchmark::State& state) {
    const std::string& text = World().text;
    size_t count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ScanNumbers(text, count));
        g_scanSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["numbers"] = static_cast<double>(count);
}
BENCHMARK(BM_FromCharsScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_X3DLoad(benchmark::State& state) {
    const std::string& path = World().path;
    if (g_scanSeconds == 0) {
        size_t count = 0;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ScanNumbers(World().text, count));
        g_scanSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    core::Registry registry;
    core::NodeTable table(&registry);
    registry.SetNodeTable(&table);
    core::SPtr<core::RootNode> sample(new core::RootNode(&registry, nullptr));
    auto initializer =
        std::make_unique<core::NodeFactoryInitializer>(&registry, sample.Get(), core::BuiltInNodeClasses());
    core::RegisterSceneReaders(registry);
    double seconds = 0;
    for (auto _ : state) {
        core::SPtr<core::RootNode> world(new core::RootNode(&registry, nullptr));
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = registry.LoadSceneFromUrl(path, &world->GetChildren(), "", "", false);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!loaded)
            state.SkipWithError("load failed");
        state.PauseTiming();
        world = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * World().text.size()));
    state.counters["multiple"] = g_scanSeconds > 0 ? seconds / g_scanSeconds : 0;
    initializer.reset();
    registry.SetNodeTable(nullptr);
}
BENCHMARK(BM_X3DLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
