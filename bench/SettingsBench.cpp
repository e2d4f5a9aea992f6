#include "services/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A tree shaped like a real options file: a few dozen keys, each with a dozen values.
void FillTree(core::Registry& registry) {
    for (int key = 0; key < 40; ++key) {
        for (int value = 0; value < 12; ++value)
            registry.SetSetting("config/group" + std::to_string(key) + "/sub/value" + std::to_string(value),
                                value);
    }
    registry.SetSetting("config/interface/maxFPS", 70);
}

void BM_SettingsLookupByPath(benchmark::State& state) {
    core::Registry registry;
    FillTree(registry);
    for (auto _ : state) {
        int maxFps = 70;
        registry.GetSetting("config/interface/maxFPS", maxFps);
        int deep = 0;
        registry.GetSetting("config/group39/sub/value11", deep);
        benchmark::DoNotOptimize(maxFps + deep);
    }
}
BENCHMARK(BM_SettingsLookupByPath);

void BM_LogLineAppend(benchmark::State& state) {
    core::Registry registry;
    // The debugger output is standard error; keep it out of the measurement's terminal.
    std::FILE* quiet = std::freopen("/dev/null", "w", stderr);
    const std::string message = "Unable to load texture 'textures/brick.png'\nsecond line";
    for (auto _ : state) {
        registry.LogLine(message);
        if (registry.LogChangedFlag().exchange(false))
            benchmark::DoNotOptimize(registry.TakeLogText());
    }
    benchmark::DoNotOptimize(quiet);
}
BENCHMARK(BM_LogLineAppend);

} // namespace
