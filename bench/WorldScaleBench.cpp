// Loading worlds of N Transform/Shape/Appearance/Material/Box groups from files in both encodings,
// through the scene loader as the player does: load time and resident memory per group should stay flat as
// N grows from 1,000 to 100,000. The floor, timed in the same iterations, reads the same file with fread and
// converts every number in it with from_chars: the least any reader of the text must do. The counters
// "allocs_per_group" and "heap_bytes_per_group" are the operator new calls and the heap a group costs;
// "heap_left_bytes" is what the heap still holds once the world is let go (it should stay near nothing).
// The X3D form is timed against more sides in the same iterations: TinyXML's bare parse of the same text,
// the part of the X3D reader no change of ours makes cheaper ("tinyxml_ms": the Scene's children one at a
// time, each tree freed before the next, as the reader hands them over), and the VRML reader loading the
// same world in its own encoding ("vrml_ms"). "x_tinyxml" and "x_vrml" are the X3D reader's multiples of
// them, "tinyxml_x_vrml" the parse alone as a multiple of the VRML reader's whole load. "tinyxml_whole_ms"
// is the whole text parsed into one tree, timed three times before the iterations.
#include "AllocationCount.h"
#include "core/module/SPtr.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"
#include "support/FloorRatio.h"
#include "support/NumberScan.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace core;

// Bytes the allocator has handed out and not yet taken back.
double HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

struct ScaleWorld {
    ScaleWorld() {
        registry.SetNodeTable(&table);
        registry.SetDownloadManager(downloads.get());
        sample = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, sample.Get(), BuiltInNodeClasses());
        RegisterSceneReaders(registry);
    }
    ~ScaleWorld() {
        sample = nullptr;
        initializer.reset();
        registry.SetDownloadManager(nullptr);
        registry.SetNodeTable(nullptr);
    }

    Registry registry;
    NodeTable table{&registry};
    std::unique_ptr<DownloadManager> downloads = std::make_unique<DownloadManager>(&registry);
    SPtr<RootNode> sample;
    std::unique_ptr<NodeFactoryInitializer> initializer;
};

std::string VrmlGroups(int64_t count) {
    std::string text = "#VRML V2.0 utf8\n";
    for (int64_t i = 0; i < count; ++i)
        text += "Transform { translation " + std::to_string(i) +
                " 0 0 children Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } "
                "geometry Box { size 1 1 1 } } }\n";
    return text;
}

std::string X3dGroups(int64_t count) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile='Interchange' "
                       "version='3.3'>\n<Scene>\n";
    for (int64_t i = 0; i < count; ++i)
        text += "<Transform translation='" + std::to_string(i) +
                " 0 0'><Shape><Appearance><Material diffuseColor='1 0 0'/></Appearance>"
                "<Box size='1 1 1'/></Shape></Transform>\n";
    return text + "</Scene>\n</X3D>\n";
}

// Resident memory of the process in bytes, from /proc.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

std::string WriteWorld(const std::string& name, const std::string& text) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kelvra-scale-" + std::to_string(getpid()) + "-" + name))
            .string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The sides the X3D load is read against, timed after it in each of its iterations.
class X3dSides {
public:
    X3dSides(ScaleWorld& world, const std::string& x3dPath, int64_t count)
        : m_world(world), m_vrmlPath(WriteWorld(std::to_string(count) + "-side.wrl", VrmlGroups(count))),
          m_text(ReadText(x3dPath)) {
        // The reader hands TinyXML a big world's Scene a child at a time (each group is a line of its own
        // here); the pieces lie one after the other, each ended by a zero byte, so that the parse reads
        // them where they lie.
        const size_t sceneBegin = m_text.find("<Scene>\n") + 8;
        const size_t sceneEnd = m_text.find("</Scene>");
        for (size_t at = sceneBegin; at < sceneEnd;) {
            const size_t end = m_text.find('\n', at);
            m_pieceStarts.push_back(m_pieces.size());
            m_pieces.append(m_text, at, end - at).push_back('\0');
            at = end + 1;
        }
        // The whole text in one tree, timed here rather than in the iterations: its tree takes and gives back
        // far more memory than either reader holds, and the load after it would find the heap given back.
        for (int i = 0; i < 3; ++i) {
            TiXmlDocument document;
            document.SetTabSize(0);
            const auto start = std::chrono::steady_clock::now();
            document.Parse(m_text.c_str(), nullptr, TIXML_ENCODING_UTF8);
            m_wholeParses.push_back(benchsupport::SecondsSince(start));
            benchmark::DoNotOptimize(document.FirstChild());
        }
        // Loaded once untimed, as the X3D side is: every side then reuses memory it took before.
        _LoadVrml();
        m_vrml.clear();
    }
    ~X3dSides() { std::filesystem::remove(m_vrmlPath); }
    X3dSides(const X3dSides&) = delete;
    X3dSides& operator=(const X3dSides&) = delete;

    void Run() {
        _LoadVrml();
        // As the reader parses: without position tracking.
        TiXmlDocument document;
        document.SetTabSize(0);
        const auto start = std::chrono::steady_clock::now();
        for (const size_t at : m_pieceStarts) {
            document.Clear();
            document.Parse(m_pieces.c_str() + at, nullptr, TIXML_ENCODING_UTF8);
        }
        m_pieceParses.push_back(benchsupport::SecondsSince(start));
        benchmark::DoNotOptimize(document.FirstChild());
    }

    void Report(benchmark::State& state, double oursMs) {
        const double piecesMs = benchsupport::MedianOf(m_pieceParses) * 1e3;
        const double wholeMs = benchsupport::MedianOf(m_wholeParses) * 1e3;
        const double vrmlMs = benchsupport::MedianOf(m_vrml) * 1e3;
        const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        state.counters["tinyxml_ms"] = piecesMs;
        state.counters["tinyxml_whole_ms"] = wholeMs;
        state.counters["vrml_ms"] = vrmlMs;
        state.counters["x_tinyxml"] = ratio(oursMs, piecesMs);
        state.counters["x_vrml"] = ratio(oursMs, vrmlMs);
        state.counters["tinyxml_x_vrml"] = ratio(piecesMs, vrmlMs);
    }

private:
    void _LoadVrml() {
        SPtr<RootNode> root(new RootNode(&m_world.registry, nullptr));
        const auto start = std::chrono::steady_clock::now();
        m_world.registry.LoadSceneFromUrl(m_vrmlPath, &root->GetChildren(), "", "", false);
        m_vrml.push_back(benchsupport::SecondsSince(start));
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    ScaleWorld& m_world;
    std::string m_vrmlPath;
    std::string m_text;
    std::string m_pieces;
    std::vector<size_t> m_pieceStarts;
    std::vector<double> m_pieceParses;
    std::vector<double> m_wholeParses;
    std::vector<double> m_vrml;
};

void LoadGroups(benchmark::State& state, bool xml) {
    const int64_t count = state.range(0);
    const std::string path = WriteWorld(std::to_string(count) + (xml ? ".x3d" : ".wrl"),
                                        xml ? X3dGroups(count) : VrmlGroups(count));
    ScaleWorld world;
    std::optional<X3dSides> sides;
    if (xml)
        sides.emplace(world, path, count);
    double residentBytes = 0;
    double heapBytes = 0;
    double heapLeft = 0;
    uint64_t allocations = 0;
    size_t top = 0;
    benchsupport::FloorTimes times;
    // One load before the timed ones: the first load of a size takes its memory fresh from the system
    // (a page fault for every page it touches), which the later loads of the size reuse. A size measured
    // in one iteration (the largest) would be all first load, the smaller ones nearly none, and the
    // comparison of sizes would show the page faults rather than the reader. The memory counter takes
    // the first load's growth.
    {
        const double before = ResidentBytes();
        SPtr<RootNode> warm(new RootNode(&world.registry, nullptr));
        world.registry.LoadSceneFromUrl(path, &warm->GetChildren(), "", "", false);
        residentBytes = ResidentBytes() - before;
    }
    for (auto _ : state) {
        const double heapBefore = HeapBytesInUse();
        SPtr<RootNode> root(new RootNode(&world.registry, nullptr));
        const double before = ResidentBytes();
        const uint64_t callsBefore = benchsupport::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        world.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false);
        const double seconds = benchsupport::SecondsSince(start);
        allocations = benchsupport::AllocationCount() - callsBefore;
        heapBytes = HeapBytesInUse() - heapBefore;
        // Later runs reuse what the first one freed, so the first growth is the figure.
        residentBytes = std::max(residentBytes, ResidentBytes() - before);
        top = root->GetChildren().GetCount();
        state.SetIterationTime(seconds);
        state.PauseTiming();
        root = nullptr;
        heapLeft = HeapBytesInUse() - heapBefore;
        const auto floorStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(benchsupport::ReadAndScanNumbers(path));
        times.Add(seconds, benchsupport::SecondsSince(floorStart));
        if (sides)
            sides->Run();
        state.ResumeTiming();
    }
    times.Report(state);
    if (sides)
        sides->Report(state, state.counters["ours_ms"].value);
    std::filesystem::remove(path);
    state.counters["top_nodes"] = static_cast<double>(top);
    state.SetComplexityN(count);
    state.counters["rss_bytes_per_group"] = residentBytes / static_cast<double>(count);
    state.counters["heap_bytes_per_group"] = heapBytes / static_cast<double>(count);
    state.counters["heap_left_bytes"] = heapLeft;
    state.counters["allocs_per_group"] = static_cast<double>(allocations) / static_cast<double>(count);
    state.counters["us_per_group"] =
        benchmark::Counter(static_cast<double>(count) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_VrmlGroups(benchmark::State& state) {
    LoadGroups(state, false);
}
void BM_X3dGroups(benchmark::State& state) {
    LoadGroups(state, true);
}
BENCHMARK(BM_VrmlGroups)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_X3dGroups)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
