// A pick ray against a mesh of about 100,000 triangles, beside the yardstick of a plain loop of
// ray-triangle tests over the same triangles: the bounds-first walk should be far below the loop.
#include "core/abstract/ShapeBase.h"
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "physics/picking/PickMesh.h"
#include "physics/picking/PickMeshSource.h"
#include "physics/picking/RayIntersector.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace core;

constexpr int kGridSide = 225; // 224 x 224 cells of two triangles: 100,352 triangles

// A rolling terrain as one face set, a quad per cell.
std::string TerrainWorld() {
    // With coordinates this regular, a vertex's height depends on x and z alone: ((x * 7 + z * 3)
    // % 5) * 0.1 gives 0 to 0.4, for instance 0.2 at x = 1, z = 0.
    std::string text = "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [\n";
    // Points go out row by row, so the vertex at (x, z) gets index z * kGridSide + x. The face
    // loop below computes its indices from that order, so the two must change together.
    for (int z = 0; z < kGridSide; ++z)
        for (int x = 0; x < kGridSide; ++x)
            text += std::to_string(x) + " " + std::to_string(((x * 7 + z * 3) % 5) * 0.1) + " " + std::to_string(z) +
                    ",\n";
    text += "] }\ncoordIndex [\n";
    for (int z = 0; z + 1 < kGridSide; ++z)
        for (int x = 0; x + 1 < kGridSide; ++x) {
            // For x = 2, z = 1 this is 227, and the quad is 227, 452, 453, 228, ended by -1. That
            // order winds counter-clockwise seen from above, so the faces look up towards the
            // rays. Both loops stop one short of the side, which keeps the largest index at
            // 50,624, the last of the 225 * 225 points.
            const int p = z * kGridSide + x;
            text += std::to_string(p) + " " + std::to_string(p + kGridSide) + " " + std::to_string(p + kGridSide + 1) +
                    " " + std::to_string(p + 1) + " -1\n";
        }
    text += "] } }\n";
    return text;
}

// A registry able to read scenes, the terrain loaded into it and an intersector aimed at that
// scene. Members are destroyed in reverse order, so the registry, which the others were given a
// pointer to, outlives them.
struct PickWorld {
    PickWorld() {
        Avatar::RegisterFactory(registry);
        registry.SetNodeTable(&table);
        sample = SPtr<RootNode>(new RootNode(&registry, nullptr));
        // The initializer gets a root of its own, apart from the one that will hold the terrain,
        // and runs after the node table is set.
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, sample.Get(), BuiltInNodeClasses());
        RegisterSceneReaders(registry);
        // The process id in the name keeps two runs at the same time from writing over each
        // other's file.
        const std::string path =
            (std::filesystem::temp_directory_path() / ("kelvra-pick-" + std::to_string(getpid()) + ".wrl")).string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the load below opens the file.
        std::ofstream(path, std::ios::binary) << TerrainWorld();
        root = SPtr<RootNode>(new RootNode(&registry, nullptr));
        registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false);
        std::filesystem::remove(path);
        intersector = SPtr<picking::RayIntersector>(new picking::RayIntersector(&registry));
        intersector->SetPointerScene(&root->GetRootScene());
    }
    // The intersector was pointed at the root's scene, so it goes first. The scene's nodes are
    // dropped while the initializer and node table are still in place, and the registry forgets
    // the table before that member is destroyed.
    ~PickWorld() {
        intersector = nullptr;
        root->GetChildren().Clear();
        root = nullptr;
        sample = nullptr;
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }
    // Relies on TerrainWorld putting the Shape first at top level. The scene must not be empty,
    // because front() has no meaning on an empty list.
    NodeBase* Mesh() const {
        auto* shape = dynamic_cast<ShapeBase*>(root->GetChildren().GetNodes().front().Get());
        return shape ? shape->GetGeometryField().GetNode() : nullptr;
    }

    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> sample;
    std::unique_ptr<NodeFactoryInitializer> initializer;
    SPtr<RootNode> root;
    SPtr<picking::RayIntersector> intersector;
};

// A slanted ray that crosses the terrain somewhere new each time.
void NextRay(int& step, Vec3<float>& origin, Vec3<float>& direction) {
    // Starting from 0 the steps run 37, 74, ... 222, 36, and since 37 and 223 share no factor, 223
    // rays pass before one repeats. Origins stay within 1.3 to 223.3 in x and 0.7 to 222.7 in z.
    // Falling from height 10 adds at most 0.5 and 0.3, so each ray still lands on the 224-wide
    // grid.
    step = (step + 37) % (kGridSide - 2);
    origin = Vec3<float>(1.3f + static_cast<float>(step), 10.0f, 0.7f + static_cast<float>((step * 13) % (kGridSide - 2)));
    direction = Vec3<float>(0.05f, -1.0f, 0.03f);
}

void BM_PickLargeMesh(benchmark::State& state) {
    PickWorld world;
    int step = 0;
    Vec3<float> origin, direction, hit;
    // The first pick builds the mesh's tree; the benchmark times the picks after it.
    NextRay(step, origin, direction);
    world.intersector->CastRay(origin, direction, hit);
    for (auto _ : state) {
        NextRay(step, origin, direction);
        benchmark::DoNotOptimize(world.intersector->CastRay(origin, direction, hit));
    }
}
BENCHMARK(BM_PickLargeMesh)->Unit(benchmark::kMicrosecond);

// The yardstick: every triangle tested, the nearest kept.
void BM_PlainTriangleLoop(benchmark::State& state) {
    PickWorld world;
    picking::PickMeshSource source;
    // The triangle list is made once, ahead of the timed loop, so the loop pays for ray tests and
    // not for reading the node.
    const picking::PickMesh* mesh = source.Update(*world.Mesh());
    int step = 0;
    Vec3<float> origin, direction;
    for (auto _ : state) {
        NextRay(step, origin, direction);
        // NextRay's direction is slightly longer than 1, so it is normalized here to make t a
        // distance.
        direction.Normalize();
        // Infinity lets the first hit replace it, and remains as the result if the ray misses.
        float nearest = std::numeric_limits<float>::infinity();
        // Indices lie flat, three to a triangle. Testing i + 2 against the size also copes with an
        // empty list.
        for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
            float t = 0, u = 0, v = 0;
            if (picking::IntersectTriangle(origin, direction, mesh->positions[mesh->triangles[i]],
                                           mesh->positions[mesh->triangles[i + 1]],
                                           mesh->positions[mesh->triangles[i + 2]], picking::PickMesh::Sides::Both, t,
                                           u, v) &&
                t < nearest)
                nearest = t;
        }
        benchmark::DoNotOptimize(nearest);
    }
    state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
}
BENCHMARK(BM_PlainTriangleLoop)->Unit(benchmark::kMicrosecond);

} // namespace
