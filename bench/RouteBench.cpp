/*
 * Measures event routing between bare nodes that hold a single float field, with no scene,
 * registry or renderer around them. Nodes share one static field table and take a context that
 * queues and delivers their routes. The delivery benchmarks build the routes once, then repeat one
 * cycle: set a value with notification, call DeliverRoutes, and close the cascade with EndCascade.
 * The other two put building and destruction inside the timed loop, one for a plain chain and one
 * for routes still waiting to be delivered. Each context is declared before its nodes so that it
 * outlives them.
 */
#include <benchmark/benchmark.h>

#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/module/SPtr.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/routes/CreateRoute.h"
#include "core/scene/RootContext.h"

#include <memory>
#include <vector>

namespace {

using namespace core;

// Describes the one field, value, at index 0. The table is handed the address of its own member,
// so the entry lives exactly as long as the table does.
class ChainTable : public NodeData {
public:
    ChainTable() : m_entry(FieldCode::SFFloat, "value", AccessCode::InputOutput, 0) { AppendEntry(&m_entry); }

private:
    FieldData m_entry;
};

ChainTable& Table() {
    static ChainTable table;
    return table;
}

// Stands in as the root for the chain's nodes. It has no registry and no fields of its own, and
// can live on the stack because the nodes refer to it by plain pointer.
class ChainContext : public RootContext {
public:
    ChainContext() : RootContext(nullptr, nullptr) {}
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    RootContext* GetTopContext() override { return this; }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return &Table(); }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
};

// A node whose one field passes every value it receives on to its routes.
class ChainNode : public NodeBase {
public:
    explicit ChainNode(RootContext* context) : NodeBase(context) {}
    // The routes must go while value still exists; by the time the base destructor runs, the field
    // has been destroyed.
    ~ChainNode() override { DeleteOutputRoutes(); }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    NodeField* GetField(uint16_t index) override { return index == 0 ? &value : nullptr; }
    // Ignores a null source and any index but 0, matching GetField.
    void SetField(uint16_t index, NodeField* source) override {
        if (index == 0 && source)
            value.SetValue(*source);
    }
    NodeData* GetNodeData() const override { return &Table(); }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }

    SF<float> value;
};

// Events per second through a chain of routes: one event enters at the head and every
// route of the chain delivers once per cascade.
void BM_RouteChain(benchmark::State& state) {
    const auto length = static_cast<size_t>(state.range(0));
    ChainContext context;
    std::vector<SPtr<ChainNode>> nodes;
    nodes.reserve(length + 1);
    // A chain of length routes needs one node more than that: 100 routes join 101 nodes.
    for (size_t i = 0; i <= length; ++i)
        nodes.emplace_back(new ChainNode(&context));
    for (size_t i = 0; i < length; ++i)
        CreateRoute(0, nodes[i].Get(), 0, nodes[i + 1].Get());
    float v = 0;
    for (auto _ : state) {
        // Adding 1 each time gives the head a value it did not hold before, so no pass repeats the
        // previous event.
        nodes[0]->value.SetValueAndNotify(v += 1);
        const int delivered = context.DeliverRoutes();
        // Ends the cascade so that the routes can be queued again by the next pass.
        context.EndCascade();
        benchmark::DoNotOptimize(delivered);
    }
    // The tail must hold the last value sent into the head. A break anywhere along the chain
    // leaves it behind, and the run is reported as an error instead of a fast time.
    if (nodes.back()->value.GetValue() != v)
        state.SkipWithError("the chain lost an event");
    // Items are route deliveries, not cascades: 1,000 passes through 100 routes count as 100,000.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(length));
    state.SetComplexityN(static_cast<int64_t>(length));
    // Destroy from the tail so no node frees a long run of successors recursively.
    while (!nodes.empty())
        nodes.pop_back();
}
BENCHMARK(BM_RouteChain)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

// Fan-out: one field feeding many routes, each queued once per cascade.
void BM_RouteFanOut(benchmark::State& state) {
    const auto width = static_cast<size_t>(state.range(0));
    ChainContext context;
    SPtr<ChainNode> source(new ChainNode(&context));
    std::vector<SPtr<ChainNode>> targets;
    // Every route starts at the same source field, so one notification has width deliveries to
    // make and none of them triggers another route.
    for (size_t i = 0; i < width; ++i) {
        targets.emplace_back(new ChainNode(&context));
        CreateRoute(0, source.Get(), 0, targets.back().Get());
    }
    float v = 0;
    for (auto _ : state) {
        source->value.SetValueAndNotify(v += 1);
        benchmark::DoNotOptimize(context.DeliverRoutes());
        context.EndCascade();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width));
    state.SetComplexityN(static_cast<int64_t>(width));
}
BENCHMARK(BM_RouteFanOut)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

// Building and tearing down a chain: route creation and deletion stay linear.
void BM_RouteChainBuildAndDestroy(benchmark::State& state) {
    const auto length = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        // The context is made anew in each pass, so no state carries over from the chain destroyed
        // before it.
        ChainContext context;
        std::vector<SPtr<ChainNode>> nodes;
        nodes.reserve(length + 1);
        for (size_t i = 0; i <= length; ++i)
            nodes.emplace_back(new ChainNode(&context));
        for (size_t i = 0; i < length; ++i)
            CreateRoute(0, nodes[i].Get(), 0, nodes[i + 1].Get());
        // Popping from the back destroys the tail first, as in BM_RouteChain, and here that
        // teardown is part of the measured time.
        while (!nodes.empty())
            nodes.pop_back();
    }
    state.SetComplexityN(static_cast<int64_t>(length));
}
BENCHMARK(BM_RouteChainBuildAndDestroy)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

// Routes destroyed while queued leave the pending list without a search of it.
void BM_QueuedRouteTeardown(benchmark::State& state) {
    const auto width = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        ChainContext context;
        SPtr<ChainNode> source(new ChainNode(&context));
        std::vector<SPtr<ChainNode>> targets;
        for (size_t i = 0; i < width; ++i) {
            targets.emplace_back(new ChainNode(&context));
            CreateRoute(0, source.Get(), 0, targets.back().Get());
        }
        // Notifying without delivering leaves the source's routes pending, which is the state the
        // next line needs.
        source->value.SetValueAndNotify(1);
        // Destroys the targets, and their routes with them, before any delivery. If leaving the
        // pending list took a search, this step would grow with the square of width and show in
        // the fitted curve.
        targets.clear();
        // Delivery runs after the targets are gone, so it must cope with a list whose routes have
        // been withdrawn.
        benchmark::DoNotOptimize(context.DeliverRoutes());
        context.EndCascade();
    }
    state.SetComplexityN(static_cast<int64_t>(width));
}
BENCHMARK(BM_QueuedRouteTeardown)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

} // namespace
