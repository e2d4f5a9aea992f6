/*
 * Times one frame of route-driven animation at two sizes, 1,000 and 10,000 interpolators. The
 * world is built once, before the timed loop, by finding node classes by name in the node table,
 * setting their fields and routing one clock's fraction to each interpolator. Each iteration then
 * moves the time on by a sixtieth of a second and runs clock update, route delivery and end of
 * cascade, in that order.
 */
#include <benchmark/benchmark.h>

#include "core/abstract/FrameWalks.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/routes/CreateRoute.h"
#include "core/scene/RootNode.h"
#include "nodes/interaction/InteractionNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace core;

// A world whose one looping TimeSensor drives n PositionInterpolators through routes, as an animated
// scene with many moving parts does.
struct AnimatedWorld {
    // The node table is given to the registry before the root and the class initializer are made,
    // and Make works only after that, since it searches the table and passes the root to
    // CreateNode.
    explicit AnimatedWorld(size_t count) {
        registry.SetNodeTable(&table);
        world = SPtr<RootNode>(new RootNode(&registry, nullptr));
        NodeFactoryList classes;
        AddInteractionNodeClasses(classes);
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, world.Get(), classes);
        clock = Make("TimeSensor");
        Set(*clock, "loop", SF<bool>(true));
        Set(*clock, "cycleInterval", SF<double>(4.0));
        world->GetChildren().AddNode(clock.Get());
        const uint16_t fraction = clock->GetFieldIndex("fraction_changed");
        for (size_t i = 0; i < count; ++i) {
            SPtr<NodeBase> node = Make("PositionInterpolator");
            // The first and last key values are equal, so the motion has no jump when the clock
            // loops. A fraction of 0.25 lies halfway between the first two keys and gives (0.5, 1,
            // 1.5).
            Set(*node, "key", MF<float>({0, 0.5f, 1}));
            Set(*node, "keyValue", MF<Vec3<float>>({{0, 0, 0}, {1, 2, 3}, {0, 0, 0}}));
            world->GetChildren().AddNode(node.Get());
            CreateRoute(fraction, clock.Get(), node->GetFieldIndex("set_fraction"), node.Get());
            interpolators.push_back(node);
        }
    }
    // Nodes go first, then the classes, then the table pointer. Left to reverse member order, the
    // initializer would be destroyed before the root.
    ~AnimatedWorld() {
        world->GetChildren().Clear();
        interpolators.clear();
        clock = SPtr<NodeBase>();
        world = SPtr<RootNode>();
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }

    // Searches from number 1 upwards, passing over numbers without a factory. An unknown name
    // gives an empty pointer, and the constructor dereferences the result at once, so names must
    // be registered.
    SPtr<NodeBase> Make(std::string_view name) {
        for (size_t i = 1; i < table.GetSize(); ++i) {
            const int number = static_cast<int>(i);
            const NodeData* data = table.GetFactory(number) ? table.GetNodeData(number) : nullptr;
            if (data && data->GetName() == name)
                return SPtr<NodeBase>(table.CreateNode(number, world.Get()));
        }
        return SPtr<NodeBase>();
    }
    template <class F> static void Set(NodeBase& node, std::string_view field, F value) {
        node.SetField(node.GetFieldIndex(field), &value);
    }

    // One frame: the clock's step, then the cascade that carries its fraction to every interpolator.
    void Frame(double now) {
        registry.SetFrameTime(1.0f / 60);
        registry.SetEventTime(now);
        FrameWalks::UpdateTimeDependents(*world);
        world->DeliverRoutes();
        world->EndCascade();
    }

    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> world;
    std::unique_ptr<NodeFactoryInitializer> initializer;
    SPtr<NodeBase> clock;
    std::vector<SPtr<NodeBase>> interpolators;
};

void BM_ClockDrivesInterpolators(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    AnimatedWorld world(count);
    double now = 100;
    // An untimed frame first, so the work of the first pass stays out of the measurement. With a 4
    // second cycle, 240 frames make one loop.
    world.Frame(now);
    for (auto _ : state) {
        now += 1.0 / 60;
        world.Frame(now);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(count));
}
BENCHMARK(BM_ClockDrivesInterpolators)->Arg(1000)->Arg(10000);

} // namespace
