// Writing a generated 50 MB world of IndexedFaceSets with large coordinate and index arrays as an X3D
// file and as X3D text in memory. The world is read once from a classic VRML file; the binary option is
// accepted and ignored by this writer, so "with side file" must cost the same as without.

#include "io/x3d/X3DExporter.h"
#include "support/WriteBenchWorld.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using writebench::Fixture;
using writebench::Shared;

void BM_WriteX3dFile(benchmark::State& state) {
    Fixture& fixture = Shared();
    if (!fixture.loaded) {
        state.SkipWithError("world did not load");
        return;
    }
    const bool binary = state.range(0) != 0;
    const std::string path = fixture.folder + "/out.x3d";
    for (auto _ : state) {
        core::SPtr<core::X3DExporter> writer(new core::X3DExporter(&fixture.registry));
        if (!writer->Export(path, fixture.world.Get(), true, binary))
            state.SkipWithError("export failed");
    }
    std::error_code ignored;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path, ignored)));
    fixture.registry.TakeLogText();
}
BENCHMARK(BM_WriteX3dFile)->Arg(0)->Arg(1)->ArgName("binary")->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WriteX3dString(benchmark::State& state) {
    Fixture& fixture = Shared();
    if (!fixture.loaded) {
        state.SkipWithError("world did not load");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        core::SPtr<core::X3DExporter> writer(new core::X3DExporter(&fixture.registry));
        const std::string text = writer->ExportToString(fixture.world.Get(), true);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteX3dString)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
