/*
 * Times the building of a UrlInfo together with reading back its result: an absolute URL with
 * padding and dot segments, a relative URL against a base, and a relative path against a local
 * folder.
 */
#include "services/net/UrlInfo.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ParseAbsoluteUrl(benchmark::State& state) {
    for (auto _ : state) {
        core::UrlInfo info("  http://host:8080/a/./b/../worlds/city.wrl?lod=2#Entrance ");
        benchmark::DoNotOptimize(info.GetUrl());
    }
}
BENCHMARK(BM_ParseAbsoluteUrl);

void BM_ResolveRelativeUrl(benchmark::State& state) {
    // Worked out once before the loop, so the timing leaves out parsing the base.
    const std::string base = core::UrlInfo("http://host/worlds/city/city.wrl").GetBaseUrl();
    for (auto _ : state) {
        core::UrlInfo info("../textures/brick/wall.png", base);
        benchmark::DoNotOptimize(info.GetUrl());
    }
}
BENCHMARK(BM_ResolveRelativeUrl);

void BM_ResolveLocalPath(benchmark::State& state) {
    for (auto _ : state) {
        core::UrlInfo info("tex/a.png", "/home/user/worlds/city");
        benchmark::DoNotOptimize(info.GetLocalFile());
    }
}
BENCHMARK(BM_ResolveLocalPath);

} // namespace
