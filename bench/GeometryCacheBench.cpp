#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "render/caches/IndexedFaceSetMesh.h"
#include "render/caches/PackedGeometry.h"
#include "support/FloorRatio.h"

namespace {

using core::Vec3;

// A side x side grid of points with one quad face per cell, and one normal per point.
struct GridFaceSet {
    explicit GridFaceSet(int side) {
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) {
                points.push_back({static_cast<float>(x), static_cast<float>((x * 7 + z * 3) % 5) * 0.1f,
                                  static_cast<float>(z)});
                normals.push_back({0, 1, 0});
            }
        for (int z = 0; z + 1 < side; ++z)
            for (int x = 0; x + 1 < side; ++x) {
                const int p = z * side + x;
                coordIndex.insert(coordIndex.end(), {p, p + side, p + side + 1, p + 1, -1});
            }
    }

    core::IndexedFaceSetInput Input(bool givenNormals) const {
        core::IndexedFaceSetInput in;
        in.points = points;
        in.coordIndex = coordIndex;
        in.hasNormalNode = givenNormals;
        in.normals = normals;
        in.creaseAngle = 0.5f;
        return in;
    }

    std::vector<Vec3<float>> points;
    std::vector<Vec3<float>> normals;
    std::vector<int32_t> coordIndex;
};

// The yardstick: the same vertex data (positions and normals) copied into one buffer.
void BM_PlainVertexCopy(benchmark::State& state) {
    const GridFaceSet grid(static_cast<int>(state.range(0)));
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        const size_t bytes = grid.points.size() * sizeof(Vec3<float>);
        buffer.resize(bytes * 2);
        std::memcpy(buffer.data(), grid.points.data(), bytes);
        std::memcpy(buffer.data() + bytes, grid.normals.data(), bytes);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetComplexityN(static_cast<int64_t>(grid.points.size()));
}
BENCHMARK(BM_PlainVertexCopy)->Arg(1000)->Unit(benchmark::kMillisecond);

// The face set's cache build with its normals given: arrays and their packing for upload.
void BM_FaceSetBuildGivenNormals(benchmark::State& state) {
    const GridFaceSet grid(static_cast<int>(state.range(0)));
    const core::IndexedFaceSetInput in = grid.Input(true);
    // One mesh rebuilt, as a cache rebuilds its own.
    core::IndexedFaceSetMesh mesh;
    for (auto _ : state) {
        mesh.Build(in, true, nullptr);
        core::PackedGeometry packed = core::PackedGeometry::Pack(mesh.Arrays());
        benchmark::DoNotOptimize(packed.vertexBytes.data());
    }
    state.SetComplexityN(static_cast<int64_t>(grid.points.size()));
}
BENCHMARK(BM_FaceSetBuildGivenNormals)->Arg(1000)->Unit(benchmark::kMillisecond);

// With normals to generate across the crease angle: should grow linearly with the vertices. The floor,
// timed in the same iterations, copies the points and one normal each into one buffer. "vertices" counts
// what the mesh draws from per point (corners share a vertex where their normals agree).
void BM_FaceSetBuildGeneratedNormals(benchmark::State& state) {
    const GridFaceSet grid(static_cast<int>(state.range(0)));
    const core::IndexedFaceSetInput in = grid.Input(false);
    core::IndexedFaceSetMesh mesh;
    std::vector<uint8_t> buffer;
    benchsupport::RunAgainstFloor(
        state,
        [&] {
            mesh.Build(in, true, nullptr);
            core::PackedGeometry packed = core::PackedGeometry::Pack(mesh.Arrays());
            benchmark::DoNotOptimize(packed.vertexBytes.data());
        },
        [&] {
            const size_t bytes = grid.points.size() * sizeof(Vec3<float>);
            buffer.resize(bytes * 2);
            std::memcpy(buffer.data(), grid.points.data(), bytes);
            std::memcpy(buffer.data() + bytes, grid.normals.data(), bytes);
            benchmark::DoNotOptimize(buffer.data());
        });
    state.counters["vertices_per_point"] =
        static_cast<double>(mesh.Arrays().positions.size()) / static_cast<double>(grid.points.size());
    state.SetComplexityN(static_cast<int64_t>(grid.points.size()));
}
BENCHMARK(BM_FaceSetBuildGeneratedNormals)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
