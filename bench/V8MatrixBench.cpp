// Matrix scripts in V8 beside the same scripts in the program's own interpreter, in the same run: products
// of SFMatrix4f values and points carried through one, 10,000 of each per call.
#include "core/module/OScriptBase.h"
#include "core/module/SPtr.h"
#include "core/module/ScriptEngineFactory.h"
#include "script/ecma/OScript.h"
#include "script/v8/V8ScriptEngine.h"

#include <benchmark/benchmark.h>

namespace {

// Must equal the 10000 written in both scripts' loops, since the item rate is computed from it and
// not from the scripts.
constexpr int kCalls = 10000;

// Each product is the left side of the next, so the multiplications form a chain and not repeats
// of one computation.
const char* const kProducts =
    "function run() { var m = new SFMatrix4f(); m.setTransform(new SFVec3f(1, 2, 3));\n"
    "  var r = new SFMatrix4f(); for (var i = 0; i < 10000; i++) { r = r.multRight(m); } }\n";
// The matrix only translates by (1, 2, 3), so the point goes from (0, 0, 0) to (1, 2, 3), then (2,
// 4, 6), and ends at (10000, 20000, 30000).
const char* const kPoints =
    "function run() { var m = new SFMatrix4f(); m.setTransform(new SFVec3f(1, 2, 3));\n"
    "  var p = new SFVec3f(0, 0, 0); for (var i = 0; i < 10000; i++) { p = m.multVecMatrix(p); } }\n";

// The engine is made before the loop and serves every iteration, so compiling is not timed.
void RunV8(benchmark::State& state, const char* source) {
    core::SPtr<core::OScriptBase> engine(
        core::CreateV8ScriptEngine(nullptr, source, 1, "bench.wrl", {}, core::V8ScriptLimits()));
    // Returning here keeps the loop from calling through a null engine.
    if (!engine) {
        state.SkipWithError("the script failed");
        return;
    }
    for (auto _ : state)
        if (!engine->CallFunction("run"))
            state.SkipWithError("the script failed");
    // Three iterations count as 30,000 items, so the rate is per matrix operation.
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void RunOurs(benchmark::State& state, const char* source) {
    core::SPtr<core::OScript> engine(new core::OScript(nullptr, 1));
    engine->Load(source, "bench", "bench.wrl");
    for (auto _ : state)
        if (!engine->CallFunction("run"))
            state.SkipWithError("the script failed");
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_V8_MatrixProduct(benchmark::State& state) { RunV8(state, kProducts); }
void BM_Ours_MatrixProduct(benchmark::State& state) { RunOurs(state, kProducts); }
void BM_V8_MatrixPoint(benchmark::State& state) { RunV8(state, kPoints); }
void BM_Ours_MatrixPoint(benchmark::State& state) { RunOurs(state, kPoints); }

} // namespace

BENCHMARK(BM_V8_MatrixProduct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_MatrixProduct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_V8_MatrixPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_MatrixPoint)->Unit(benchmark::kMillisecond);
