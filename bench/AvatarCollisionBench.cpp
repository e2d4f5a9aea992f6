// The avatar's body capsule against a world of 40,000 triangles in 400 tiles: the bounds-first walk
// should cost a small fraction of the plain loop that tests the capsule against every triangle.
#include "BenchBrowser.h"
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "physics/collision/CapsuleCollider.h"
#include "physics/collision/SWCollisionDetector.h"
#include "runtime/Avatar.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace core;

// 20 x 20 tiles of 98 triangles make 39,200 triangles on a square 140 units wide.
constexpr int kTiles = 20;     // per side
constexpr int kTileGrid = 8;   // points per tile side: 7 x 7 cells, 98 triangles
constexpr float kTileSize = 7; // one unit per cell

using CollisionWorld = benchsupport::BenchBrowser;

// Gently rolling tiles, a grid of elevation grids.
std::string TerrainWorld() {
    // The VRML header line has to come first, because it identifies the file format.
    std::string text = "#VRML V2.0 utf8\n";
    for (int tx = 0; tx < kTiles; ++tx)
        for (int tz = 0; tz < kTiles; ++tz) {
            text += "Transform { translation " + std::to_string(tx * kTileSize) + " 0 " +
                    std::to_string(tz * kTileSize) + " children Shape { geometry ElevationGrid { xDimension " +
                    std::to_string(kTileGrid) + " zDimension " + std::to_string(kTileGrid) + " height [";
            // Heights run from 0 to 0.4 in steps of 0.1, with x varying fastest. For point 3 of
            // tile (1, 0), (21 + 1) % 5 is 2, so the height is 0.2. The plain loop below repeats
            // this formula to get the same ground.
            for (int i = 0; i < kTileGrid * kTileGrid; ++i)
                text += " " + std::to_string(0.1f * static_cast<float>((i * 7 + tx + tz) % 5));
            text += " ] } } }\n";
        }
    return text;
}

void BM_AvatarCapsuleAgainstTerrain(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time from writing over each other's
    // world.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kelvra-collide-" + std::to_string(getpid()) + ".wrl")).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is loaded.
    std::ofstream(path, std::ios::binary) << TerrainWorld();
    CollisionWorld world;
    SPtr<RootNode> root(new RootNode(&world.registry, nullptr));
    world.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false);
    root->SetState(RootNode::StateCachesBuilt);
    SceneActivation::ActivateScene(world.registry, *root);
    auto* avatar = static_cast<Avatar*>(root->GetAvatar());
    SWCollisionDetector detector(&world.registry);
    Vec3<float> direction;
    float depth = 0.0f;
    float x = 1.0f;
    for (auto _ : state) {
        const Vec3<float> centre(x, 1.0f, 60.0f);
        // Walks along x in steps of 0.37 and starts again at 1 once past 138, which keeps the
        // capsule over the terrain. About 372 positions are tested before they repeat, so the
        // result is not that of a single spot.
        x = x > kTiles * kTileSize - 2.0f ? 1.0f : x + 0.37f;
        benchmark::DoNotOptimize(detector.DetectCapsule(*avatar, centre, {0, 1, 0}, 0.25f, 1.1f, direction, depth, false));
    }
    std::filesystem::remove(path);
    // The scene manager and the root let go of their nodes here, while the browser that holds the
    // node classes still exists.
    world.scenes.Reset();
    root->GetChildren().Clear();
}
BENCHMARK(BM_AvatarCapsuleAgainstTerrain)->Unit(benchmark::kMicrosecond);

// The same triangles in one list, each tested by the capsule in turn.
void BM_PlainCapsuleTriangleLoop(benchmark::State& state) {
    // Points are stored tile by tile, 64 to a tile, with j along x and i along z, the same order
    // as the heights in the world text.
    std::vector<Vec3<float>> points;
    for (int tx = 0; tx < kTiles; ++tx)
        for (int tz = 0; tz < kTiles; ++tz)
            for (int i = 0; i < kTileGrid; ++i)
                for (int j = 0; j < kTileGrid; ++j)
                    points.emplace_back(tx * kTileSize + j, 0.1f * static_cast<float>(((i * kTileGrid + j) * 7 + tx + tz) % 5),
                                        tz * kTileSize + i);
    std::vector<int32_t> indices;
    for (int tile = 0; tile < kTiles * kTiles; ++tile)
        for (int i = 0; i + 1 < kTileGrid; ++i)
            for (int j = 0; j + 1 < kTileGrid; ++j) {
                // The cell's first corner: tile 1, row 0, column 2 gives 64 + 0 + 2 = 66. Its two
                // triangles are then 66, 74, 67 and 67, 75, 74, where adding 8 moves one row along
                // z. The loops stop one point short of each edge, so no cell reaches into the next
                // tile.
                const int u = tile * kTileGrid * kTileGrid + i * kTileGrid + j;
                indices.insert(indices.end(), {u, u + kTileGrid, u + 1, u + 1, u + kTileGrid + 1, u + kTileGrid});
            }
    float x = 1.0f;
    for (auto _ : state) {
        // A new collider for each pass, so nothing found at the last position carries over. Its
        // setup is part of the measured time, and the capsule's size and path match those of the
        // benchmark above.
        CapsuleCollider capsule;
        capsule.SetShape({x, 1.0f, 60.0f}, {0, 1, 0}, 0.25f, 1.1f);
        capsule.Reset();
        x = x > kTiles * kTileSize - 2.0f ? 1.0f : x + 0.37f;
        benchmark::DoNotOptimize(capsule.CollideTriangles(points, indices, false, true));
    }
    // The list has three indices per triangle and no separators, so 117,600 indices count as
    // 39,200 triangles.
    state.counters["triangles"] = static_cast<double>(indices.size() / 3);
}
BENCHMARK(BM_PlainCapsuleTriangleLoop)->Unit(benchmark::kMicrosecond);

} // namespace
