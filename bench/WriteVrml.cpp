// Writing a generated 50 MB world of IndexedFaceSets with large coordinate and index arrays as a VRML
// file, with every list as text and with the large lists in the binary side file.

#include "io/vrml/VRMLExporter.h"
#include "support/WriteBenchWorld.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using writebench::Fixture;
using writebench::Shared;

void BM_WriteVrmlFile(benchmark::State& state) {
    Fixture& fixture = Shared();
    if (!fixture.loaded) {
        state.SkipWithError("world did not load");
        return;
    }
    const bool binary = state.range(0) != 0;
    const std::string path = fixture.folder + "/out.wrl";
    for (auto _ : state) {
        core::SPtr<core::VRMLExporter> writer(new core::VRMLExporter(&fixture.registry));
        if (!writer->Export(path, fixture.world.Get(), true, binary))
            state.SkipWithError("export failed");
    }
    std::error_code ignored;
    uint64_t bytes = std::filesystem::file_size(path, ignored);
    if (binary)
        bytes += std::filesystem::file_size(path + ".dat", ignored);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    fixture.registry.TakeLogText();
}
BENCHMARK(BM_WriteVrmlFile)->Arg(0)->Arg(1)->ArgName("binary")->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
