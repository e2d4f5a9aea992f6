// One frame's walks over a world of N nodes, one node in a hundred an environmental-sensor group: the
// time per frame should grow linearly with N (100,000 nodes with 1,000 sensor groups at the top).
#include "BenchBrowser.h"
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "runtime/Avatar.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneFrame.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace core;

using FrameWorld = benchsupport::BenchBrowser;

// Groups of a hundred nodes: a Transform holding a viewpoint group and 49 shapes with a box each.
std::string SensorWorld(int64_t nodes) {
    std::string text = "#VRML V2.0 utf8\n";
    for (int64_t group = 0; group < nodes / 100; ++group) {
        text += "Transform { translation " + std::to_string(group) + " 0 0 children [ ViewpointGroup { size 2 2 2 }\n";
        for (int shape = 0; shape < 49; ++shape)
            text += "Shape { geometry Box {} }\n";
        text += "] }\n";
    }
    return text;
}

void BM_SceneFrame(benchmark::State& state) {
    const int64_t nodes = state.range(0);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kelvra-frame-" + std::to_string(getpid()) + "-" + std::to_string(nodes) + ".wrl"))
                                 .string();
    std::ofstream(path, std::ios::binary) << SensorWorld(nodes);
    FrameWorld world;
    SPtr<RootNode> root(new RootNode(&world.registry, nullptr));
    world.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false);
    root->SetState(RootNode::StateCachesBuilt);
    SceneActivation::ActivateScene(world.registry, *root);
    auto* avatar = static_cast<Avatar*>(root->GetAvatar());
    float x = 0.0f;
    for (auto _ : state) {
        // The viewer moves, so every group is tested afresh.
        avatar->SetRequestedPosition(Vec3<float>(x, 0, 0));
        x = x > static_cast<float>(nodes / 100) ? 0.0f : x + 0.5f;
        SceneFrame::StepFixed(world.registry, world.scenes, 1.0 / 60.0);
    }
    std::filesystem::remove(path);
    world.scenes.Reset();
    root->GetChildren().Clear();
    state.SetComplexityN(nodes);
}
BENCHMARK(BM_SceneFrame)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace
