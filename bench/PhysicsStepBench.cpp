// One physics frame of N free bodies (prepare, with the poses written back, and one step) beside a
// bare ODE loop stepping the same bodies: the node side should add a small constant per body.
#include "BenchBrowser.h"
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "physics/ode/ODEPhysicsEngine.h"
#include "runtime/Avatar.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"

#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace core;

struct PhysicsWorld : benchsupport::BenchBrowser {
    PhysicsWorld() { RegisterPhysicsEngine(registry); }
};

std::string BodiesWorld(int64_t count) {
    std::string text = "#X3D V3.0 utf8\nPROFILE Full\nRigidBodyCollection { gravity 0 0 0 bodies [\n";
    for (int64_t i = 0; i < count; ++i)
        text += "RigidBody { position " + std::to_string(i) + " 0 0 linearVelocity 0 1 0 }\n";
    return text + "] }\n";
}

void BM_PhysicsFrame(benchmark::State& state) {
    const int64_t count = state.range(0);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kelvra-physics-" + std::to_string(getpid()) + "-" + std::to_string(count) + ".x3dv"))
                                 .string();
    std::ofstream(path, std::ios::binary) << BodiesWorld(count);
    PhysicsWorld world;
    SPtr<RootNode> root(new RootNode(&world.registry, nullptr));
    world.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false);
    PhysicsEngineBase* engine = world.registry.GetPhysicsEngine();
    for (auto _ : state) {
        engine->CreateContacts();
        engine->Step();
    }
    std::filesystem::remove(path);
    root->GetChildren().Clear();
    state.SetComplexityN(count);
}
BENCHMARK(BM_PhysicsFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BareODEStep(benchmark::State& state) {
    const int64_t count = state.range(0);
    dInitODE2(0);
    dWorldID world = dWorldCreate();
    dWorldSetGravity(world, 0, 0, 0);
    dWorldSetQuickStepNumIterations(world, 10);
    std::vector<dBodyID> bodies;
    for (int64_t i = 0; i < count; ++i) {
        dBodyID body = dBodyCreate(world);
        dMass mass;
        dMassSetParameters(&mass, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0);
        dBodySetMass(body, &mass);
        dBodySetPosition(body, static_cast<dReal>(i), 0, 0);
        dBodySetLinearVel(body, 0, 1, 0);
        bodies.push_back(body);
    }
    for (auto _ : state) {
        for (dBodyID body : bodies)
            benchmark::DoNotOptimize(dBodyGetPosition(body));
        dWorldQuickStep(world, 1.0 / 60.0);
    }
    dWorldDestroy(world);
    state.SetComplexityN(count);
}
BENCHMARK(BM_BareODEStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
