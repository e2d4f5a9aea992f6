// One headless frame of a world of N TimeSensor -> PositionInterpolator -> Transform chains (the whole
// frame: scripts, timers, routes, sensors, hearing), against its floor: a plain loop doing the same
// arithmetic (each clock's fraction, the interpolation, the store into the translation). Three sizes show
// that the frame grows linearly.
#include "BenchBrowser.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"
#include "core/scene/RootNode.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneFrame.h"
#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace core;

constexpr double kCycle = 4.0;

std::string ChainWorld(int64_t chains) {
    std::string text = "#VRML V2.0 utf8\n";
    text.reserve(static_cast<size_t>(chains) * 260);
    for (int64_t i = 0; i < chains; ++i) {
        const std::string n = std::to_string(i);
        text += "DEF T" + n + " TimeSensor { loop TRUE cycleInterval 4 }\n";
        text += "DEF P" + n + " PositionInterpolator { key [0 0.5 1] keyValue [0 0 0, 1 2 3, 0 0 0] }\n";
        text += "DEF X" + n + " Transform { }\n";
        text += "ROUTE T" + n + ".fraction_changed TO P" + n + ".set_fraction\n";
        text += "ROUTE P" + n + ".value_changed TO X" + n + ".set_translation\n";
    }
    return text;
}

// The same work without a scene: per chain one clock, one three-key interpolation, one stored position.
struct FloorChains {
    explicit FloorChains(size_t count) : starts(count, 0.0), translations(count) {}
    void Frame(double now) {
        static const float keys[3] = {0.0f, 0.5f, 1.0f};
        static const Vec3<float> values[3] = {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}};
        for (size_t i = 0; i < starts.size(); ++i) {
            const double elapsed = now - starts[i];
            const float fraction = static_cast<float>(std::fmod(elapsed, kCycle) / kCycle);
            size_t k = 0;
            while (k + 2 < 3 && fraction > keys[k + 1])
                ++k;
            const float t = (fraction - keys[k]) / (keys[k + 1] - keys[k]);
            const Vec3<float>& a = values[k];
            const Vec3<float>& b = values[k + 1];
            translations[i] =
                Vec3<float>(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
        }
        benchmark::DoNotOptimize(translations.data());
        benchmark::ClobberMemory();
    }
    std::vector<double> starts;
    std::vector<Vec3<float>> translations;
};

void BM_EventChainFrame(benchmark::State& state) {
    const int64_t chains = state.range(0);
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("kelvra-chains-" + std::to_string(getpid()) + "-" + std::to_string(chains) + ".wrl"))
            .string();
    std::ofstream(path, std::ios::binary) << ChainWorld(chains);
    benchsupport::BenchBrowser world;
    SPtr<RootNode> root(new RootNode(&world.registry, nullptr));
    world.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false);
    std::filesystem::remove(path);
    root->SetState(RootNode::StateCachesBuilt);
    SceneActivation::ActivateScene(world.registry, *root);
    FloorChains floor(static_cast<size_t>(chains));
    double floorTime = 100.0;
    // The first frame starts the clocks.
    SceneFrame::StepFixed(world.registry, world.scenes, 1.0 / 60.0);
    benchsupport::RunAgainstFloor(
        state, [&] { SceneFrame::StepFixed(world.registry, world.scenes, 1.0 / 60.0); },
        [&] { floor.Frame(floorTime += 1.0 / 60.0); });
    world.scenes.Reset();
    root->GetChildren().Clear();
    state.SetComplexityN(chains);
}
BENCHMARK(BM_EventChainFrame)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
