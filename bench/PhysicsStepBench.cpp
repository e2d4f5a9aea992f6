// One physics frame of N free bodies (prepare, with the poses written back, and one step) beside a
// bare ODE loop stepping the same bodies: the node side should add a small constant per body. Then N
// boxes resting on a ground box, collided every frame, timed frame by frame beside a bare ODE loop that
// collides (in a hash space, as the engine does) and steps the same boxes in the same run, at three sizes.
#include "BenchBrowser.h"
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "physics/ode/PhysicsEngineLibrary.h"
#include "runtime/Avatar.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"
#include "support/FloorRatio.h"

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

// A world read from the text through a file, as the player reads one; its engine.
struct LoadedWorld {
    explicit LoadedWorld(const std::string& text) {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("kelvra-physics-" + std::to_string(getpid()) + ".x3dv"))
                .string();
        std::ofstream(path, std::ios::binary) << text;
        world.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false);
        std::filesystem::remove(path);
    }
    ~LoadedWorld() { root->GetChildren().Clear(); }
    PhysicsEngineBase* Engine() { return world.registry.GetPhysicsEngine(); }

    PhysicsWorld world;
    SPtr<RootNode> root{new RootNode(&world.registry, nullptr)};
};

void BM_PhysicsFrame(benchmark::State& state) {
    const int64_t count = state.range(0);
    LoadedWorld loaded(BodiesWorld(count));
    PhysicsEngineBase* engine = loaded.Engine();
    for (auto _ : state) {
        engine->CreateContacts();
        engine->Step();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_PhysicsFrame)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_BareODEStep)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// N unit boxes two units apart, resting on a fixed ground box; every collidable in one collection.
std::string BoxesOnGroundWorld(int64_t count) {
    std::string bodies, collidables = "USE Ground ";
    for (int64_t i = 0; i < count; ++i) {
        const std::string name = "B" + std::to_string(i);
        bodies += "RigidBody { position " + std::to_string(2 * i) + " 0.5 0 massDensityModel Box { } geometry DEF " +
                  name + " CollidableShape { shape Shape { geometry Box { size 1 1 1 } } } }\n";
        collidables += "USE " + name + " ";
    }
    return "#X3D V3.0 utf8\nPROFILE Full\nRigidBodyCollection { bodies [\n"
           "RigidBody { fixed TRUE position " + std::to_string(count - 1) + " -0.5 0 geometry DEF Ground "
           "CollidableShape { shape Shape { geometry Box { size " + std::to_string(2 * count + 2) + " 1 4 } } } }\n" +
           bodies + "] collider CollisionCollection { collidables [ " + collidables + "] } }\n";
}

// The same boxes and ground in ODE alone, collided in a simple space and stepped with the collection's
// defaults (frictionless contacts that may bounce, the iterative stepper, 1/60 s).
struct BareBoxesOnGround {
    explicit BareBoxesOnGround(int64_t count) {
        dInitODE2(0);
        world = dWorldCreate();
        dWorldSetGravity(world, 0, -9.8, 0);
        dWorldSetCFM(world, 0.0001);
        dWorldSetERP(world, 0.8);
        dWorldSetQuickStepNumIterations(world, 10);
        space = dHashSpaceCreate(nullptr);
        contacts = dJointGroupCreate(0);
        ground = dCreateBox(space, static_cast<dReal>(2 * count + 2), 1, 4);
        dGeomSetPosition(ground, static_cast<dReal>(count - 1), -0.5, 0);
        for (int64_t i = 0; i < count; ++i) {
            dBodyID body = dBodyCreate(world);
            dMass mass;
            dMassSetBoxTotal(&mass, 1, 1, 1, 1);
            dBodySetMass(body, &mass);
            dBodySetPosition(body, static_cast<dReal>(2 * i), 0.5, 0);
            dGeomSetBody(dCreateBox(space, 1, 1, 1), body);
            bodies.push_back(body);
        }
    }
    ~BareBoxesOnGround() {
        dJointGroupDestroy(contacts);
        dSpaceDestroy(space);
        dWorldDestroy(world);
    }
    void Frame() {
        struct Near {
            static void Call(void* data, dGeomID a, dGeomID b) {
                auto& self = *static_cast<BareBoxesOnGround*>(data);
                dContactGeom points[128];
                const int n = dCollide(a, b, 128, points, sizeof(dContactGeom));
                for (int i = 0; i < n; ++i) {
                    dContact contact{};
                    contact.surface.mode = dContactBounce;
                    contact.surface.bounce_vel = 0.1;
                    contact.geom = points[i];
                    dJointAttach(dJointCreateContact(self.world, self.contacts, &contact), dGeomGetBody(a),
                                 dGeomGetBody(b));
                }
            }
        };
        dSpaceCollide(space, this, &Near::Call);
        for (dBodyID body : bodies)
            benchmark::DoNotOptimize(dBodyGetPosition(body));
        dWorldQuickStep(world, 1.0 / 60.0);
        dJointGroupEmpty(contacts);
    }

    dWorldID world;
    dSpaceID space;
    dJointGroupID contacts;
    dGeomID ground;
    std::vector<dBodyID> bodies;
};

void BM_PhysicsFrameOnGround(benchmark::State& state) {
    const int64_t count = state.range(0);
    LoadedWorld loaded(BoxesOnGroundWorld(count));
    PhysicsEngineBase* engine = loaded.Engine();
    BareBoxesOnGround bare(count);
    benchsupport::RunAgainstFloor(
        state,
        [&] {
            engine->CreateContacts();
            engine->Step();
        },
        [&] { bare.Frame(); });
    state.SetComplexityN(count);
}
BENCHMARK(BM_PhysicsFrameOnGround)->Arg(500)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
