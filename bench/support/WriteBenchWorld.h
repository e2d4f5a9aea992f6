/*
 * Generates a large VRML text in memory, writes it to a temporary folder and loads it under a
 * fresh root node. Shared builds the Fixture on its first call and hands the same one to later
 * callers, so a change to the world is seen by all of them. The folder outlives the load and takes
 * the benchmarks' output until the Fixture is destroyed.
 */
#pragma once

// The generated 50 MB world of IndexedFaceSets with large coordinate and index arrays that the write
// benchmarks export, read once into a browser context.

#include "core/module/ModuleBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace writebench {

constexpr size_t kTargetBytes = 50u << 20;
constexpr int kPointsPerShape = 20000;

inline std::string MakeWorld() {
    std::string text = "#VRML V2.0 utf8\n";
    // The size is tested only before a shape, so the text overshoots by up to one shape, under 640
    // KB; the extra 1 MiB avoids a reallocation.
    text.reserve(kTargetBytes + (1u << 20));
    char number[48];
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Drops the weak low bits; 0 to 65535 becomes a coordinate from 0 to 65.535.
        return (seed >> 8) & 0xFFFF;
    };
    while (text.size() < kTargetBytes) {
        text += "Shape { geometry IndexedFaceSet { coordIndex [ ";
        // Gives 6666 triangles, the last 19995 19996 19997; the last two points stay unindexed.
        for (int i = 0; i + 2 < kPointsPerShape; i += 3) {
            const int n = std::snprintf(number, sizeof number, "%d %d %d -1 ", i, i + 1, i + 2);
            text.append(number, static_cast<size_t>(n));
        }
        text += "]\ncoord Coordinate { point [ ";
        for (int i = 0; i < kPointsPerShape; ++i) {
            const int n = std::snprintf(number, sizeof number, "%.4f %.4f %.4f, ", next() / 1000.0,
                                        next() / 1000.0, next() / 1000.0);
            text.append(number, static_cast<size_t>(n));
        }
        text += "] } } }\n";
    }
    return text;
}

// A browser context with the world read into it, and a folder for the written files; made once.
struct Fixture {
    Fixture() {
        char pattern[] = "/tmp/kelvra-bench-XXXXXX";
        folder = mkdtemp(pattern);
        registry.SetNodeTable(&table);
        sample = new core::RootNode(&registry, nullptr);
        initializer = std::make_unique<core::NodeFactoryInitializer>(&registry, sample.Get(),
                                                                     core::BuiltInNodeClasses());
        core::RegisterSceneReaders(registry);
        const std::string source = folder + "/world.wrl";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(source, std::ios::binary) << MakeWorld();
        world = new core::RootNode(&registry, nullptr);
        // A failed load does not stop the constructor; callers have to check `loaded`.
        loaded = registry.LoadSceneFromUrl(source, &world->GetChildren(), "", "", false);
        std::filesystem::remove(source);
    }
    ~Fixture() {
        // The world and the initializer go while the registry still has its node table.
        world = nullptr;
        initializer.reset();
        registry.SetNodeTable(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    core::Registry registry;
    core::NodeTable table{&registry};
    core::SPtr<core::RootNode> sample;
    std::unique_ptr<core::NodeFactoryInitializer> initializer;
    core::SPtr<core::RootNode> world;
    bool loaded = false;
};

inline Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

} // namespace writebench
