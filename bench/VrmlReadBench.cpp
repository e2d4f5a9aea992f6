// Reading speed of the VRML reader: a generated world of IndexedFaceSets with large coordinate and
// index arrays, reported as a multiple of a plain std::from_chars scan of the same numbers; the mesh
// world of S x S points read from its file against fread and from_chars of the same file, interleaved;
// and worlds of N Transform/Shape/Appearance/Material/Box groups, whose time and node count should grow
// linearly.
#include "core/module/SPtr.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/vrml/VRMLParser.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"
#include "support/FloorRatio.h"
#include "support/MeshWorld.h"
#include "support/NumberScan.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace core;

struct BenchWorld {
    BenchWorld() {
        registry.SetNodeTable(&table);
        sample = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, sample.Get(), BuiltInNodeClasses());
    }
    ~BenchWorld() {
        sample = nullptr;
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }
    // Reads the text into a fresh scene root and answers the number of top-level nodes.
    // Reads the file into a fresh scene root, which is answered.
    SPtr<RootNode> ReadFile(const std::string& path) {
        SPtr<RootNode> root(new RootNode(&registry, nullptr));
        SPtr<VRMLParser> parser(new VRMLParser(&registry));
        parser->LoadFile(path, &root->GetChildren());
        return root;
    }
    size_t Read(const std::string& text) {
        SPtr<RootNode> root(new RootNode(&registry, nullptr));
        SPtr<VRMLParser> parser(new VRMLParser(&registry));
        parser->LoadString(text, &root->GetChildren(), false);
        return root->GetChildren().GetCount();
    }

    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> sample;
    std::unique_ptr<NodeFactoryInitializer> initializer;
};

// About `bytes` of IndexedFaceSets, each with 30,000 points and 40,000 indices.
std::string MakeFaceSetWorld(size_t bytes) {
    std::string text = "#VRML V2.0 utf8\n";
    text.reserve(bytes + (1 << 20));
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    char number[32];
    while (text.size() < bytes) {
        text += "IndexedFaceSet {\n coord Coordinate { point [\n";
        for (int i = 0; i < 30000; ++i) {
            for (int c = 0; c < 3; ++c) {
                int n = std::snprintf(number, sizeof(number), "%s%u.%04u", next() & 1 ? "-" : "",
                                      next() % 100, next() % 10000);
                text.append(number, static_cast<size_t>(n));
                text += c == 2 ? ",\n" : " ";
            }
        }
        text += " ] }\n coordIndex [\n";
        for (int i = 0; i < 40000; ++i) {
            int n = std::snprintf(number, sizeof(number), "%u", (i % 4 == 3) ? 0u : next() % 30000);
            if (i % 4 == 3)
                text += "-1,\n";
            else {
                text.append(number, static_cast<size_t>(n));
                text += ' ';
            }
        }
        text += " ]\n}\n";
    }
    return text;
}

void BM_FaceSetWorld(benchmark::State& state) {
    static const std::string text = MakeFaceSetWorld(50u << 20);
    BenchWorld world;
    double readSeconds = 0;
    double scanSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(benchsupport::ScanNumbers(text));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(world.Read(text));
        auto t2 = std::chrono::steady_clock::now();
        scanSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
    state.counters["x_from_chars"] = scanSeconds > 0 ? readSeconds / scanSeconds : 0;
}
BENCHMARK(BM_FaceSetWorld)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The mesh world's file through the reader (the scene is dropped outside the timing), against reading
// the same file whole with fread and converting each of its numbers with from_chars.
void BM_VrmlMeshRead(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kelvra_vrmlmesh_" + std::to_string(::getpid()) + "_" + std::to_string(side) + ".wrl"))
                                 .string();
    std::ofstream(path, std::ios::binary) << benchsupport::MeshWorldText(side);
    BenchWorld world;
    benchsupport::FloorTimes times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SPtr<RootNode> root = world.ReadFile(path);
        const double ours = benchsupport::SecondsSince(start);
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(benchsupport::ReadAndScanNumbers(path));
        times.Add(ours, benchsupport::SecondsSince(middle));
        state.SetIterationTime(ours);
        benchmark::DoNotOptimize(root->GetChildren().GetCount());
    }
    times.Report(state);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    std::filesystem::remove(path);
}
BENCHMARK(BM_VrmlMeshRead)->Arg(250)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ShapeGroups(benchmark::State& state) {
    const int64_t count = state.range(0);
    std::string text = "#VRML V2.0 utf8\n";
    for (int64_t i = 0; i < count; ++i)
        text += "Transform { translation " + std::to_string(i) +
                " 0 0 children Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } "
                "geometry Box { size 1 1 1 } } }\n";
    BenchWorld world;
    size_t nodes = 0;
    for (auto _ : state)
        nodes = world.Read(text);
    state.counters["top_nodes"] = static_cast<double>(nodes);
    state.counters["per_group_us"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShapeGroups)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
