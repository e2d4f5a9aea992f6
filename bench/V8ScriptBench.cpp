// Scripts in V8 beside the same scripts in the program's own interpreter, in the same run: vector arithmetic
// through the field classes, a field read per call, a set of a Script's own field, and the start-up of one
// engine per Script node, alone and a thousand together.
#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/module/OScriptBase.h"
#include "core/module/SPtr.h"
#include "core/module/ScriptEngineFactory.h"
#include "script/ecma/OScript.h"
#include "script/v8/V8ScriptEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Turns of the loop inside each of the three scripts below, which spell the number out themselves;
// changing one without the other would falsify the items per second.
constexpr int kCalls = 10000;

// Adding (1, 2, 3) to zero 10,000 times leaves w.x at 10000. The single write to total at the end
// is spread over all the additions, so it hardly weighs on the result.
const char* const kVectorAdds = "function run() { var v = new SFVec3f(1, 2, 3); var w = new SFVec3f(0, 0, 0);\n"
                                "  for (var i = 0; i < 10000; i++) { w = w.add(v); } total = w.x; }\n";
// Each turn reads the field pos again and then its x; with x at 1 the sum reaches 10000. As above,
// total is written once per call.
const char* const kFieldReads = "function run() { var s = 0; for (var i = 0; i < 10000; i++) { s += pos.x; }\n"
                                "  total = s; }\n";
// The value assigned equals the one pos starts with, (1, 2, 3), so the field's contents stay the
// same however many iterations run.
const char* const kFieldSets = "function run() { var v = new SFVec3f(1, 2, 3);\n"
                               "  for (var i = 0; i < 10000; i++) { pos = v; } }\n";

// The storage behind the scripts' fields. The list holds the addresses of pos and total in this
// same object, so a copy's list would still point into the original. The functions below declare
// it ahead of their engines, so it is destroyed after them.
struct BenchFields {
    core::SF<core::Vec3<float>> pos{core::Vec3<float>(1, 2, 3)};
    core::SF<float> total;
    // The names are those the scripts use. Scripts both read and assign pos, hence InputOutput,
    // while total is only assigned.
    std::vector<core::ScriptEngineField> list{{"pos", core::AccessCode::InputOutput, &pos, core::FieldCode::SFVec3f},
                                              {"total", core::AccessCode::OutputOnly, &total, core::FieldCode::SFFloat}};
};

// Runs one script on one engine for all iterations; fields and engine are set up outside the timed
// loop, and the fields keep their values from one call to the next.
void RunV8(benchmark::State& state, const char* source) {
    BenchFields fields;
    core::SPtr<core::OScriptBase> engine(
        core::CreateV8ScriptEngine(nullptr, source, 1, "bench.wrl", fields.list, core::V8ScriptLimits()));
    if (!engine) {
        state.SkipWithError("the script failed");
        return;
    }
    for (auto _ : state) {
        if (!engine->CallFunction("run"))
            state.SkipWithError("the script failed");
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void RunOurs(benchmark::State& state, const char* source) {
    BenchFields fields;
    core::SPtr<core::OScript> engine(new core::OScript(nullptr, 1));
    // The interpreter is given the fields one by one, where the V8 factory takes the whole list.
    // This happens before Load, so pos and total are known by the time the script's text is taken
    // in.
    for (const core::ScriptEngineField& field : fields.list) {
        engine->DeclareField(field.name);
        engine->SetField(field.name, field.value, field.access, 0);
    }
    engine->Load(source, "bench", "bench.wrl");
    for (auto _ : state) {
        if (!engine->CallFunction("run"))
            state.SkipWithError("the script failed");
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_V8_VectorAdd(benchmark::State& state) { RunV8(state, kVectorAdds); }
void BM_Ours_VectorAdd(benchmark::State& state) { RunOurs(state, kVectorAdds); }
void BM_V8_FieldRead(benchmark::State& state) { RunV8(state, kFieldReads); }
void BM_Ours_FieldRead(benchmark::State& state) { RunOurs(state, kFieldReads); }
void BM_V8_OwnFieldSet(benchmark::State& state) { RunV8(state, kFieldSets); }
void BM_Ours_OwnFieldSet(benchmark::State& state) { RunOurs(state, kFieldSets); }

// One engine per Script node: made, its top level run and initialize called.
const char* const kSmallScript = "var speed = 2; function initialize() { total = speed * pos.x; }\n";

// The engine lives inside the loop body, so each iteration also times its destruction. The fields
// are made once and shared by successive engines; each initialize sets total to 2 * 1 = 2.
void BM_V8_EngineStartup(benchmark::State& state) {
    BenchFields fields;
    for (auto _ : state) {
        core::SPtr<core::OScriptBase> engine(
            core::CreateV8ScriptEngine(nullptr, kSmallScript, 1, "bench.wrl", fields.list, core::V8ScriptLimits()));
        // The null test comes first, so Initialize is called only on an engine that was made.
        if (!engine || !engine->Initialize())
            state.SkipWithError("the script failed");
    }
}

// Goes through the same steps as the V8 case, with declaring and setting the fields counted in the
// time, since that is part of readying an engine here.
void BM_Ours_EngineStartup(benchmark::State& state) {
    BenchFields fields;
    for (auto _ : state) {
        core::SPtr<core::OScript> engine(new core::OScript(nullptr, 1));
        for (const core::ScriptEngineField& field : fields.list) {
            engine->DeclareField(field.name);
            engine->SetField(field.name, field.value, field.access, 0);
        }
        engine->Load(kSmallScript, "bench", "bench.wrl");
        if (!engine->Initialize())
            state.SkipWithError("the script failed");
    }
}

// A world's worth of Script nodes alive together, as a world of a thousand scripts holds them: each made,
// its top level run and initialize called; all let go at the end of the iteration.
constexpr int kWorldScripts = 1000;

// All thousand engines are bound to the same pos and total, so the fields' own construction is not
// part of the measurement.
void BM_V8_ThousandScripts(benchmark::State& state) {
    BenchFields fields;
    for (auto _ : state) {
        // Declared inside the loop body, so that the engines stay alive together until the
        // iteration ends and their release is timed with it.
        std::vector<core::SPtr<core::OScriptBase>> engines;
        // Room for all engines up front keeps the vector from regrowing and moving its pointers
        // during the timing.
        engines.reserve(kWorldScripts);
        for (int i = 0; i < kWorldScripts; ++i) {
            engines.emplace_back(core::CreateV8ScriptEngine(nullptr, kSmallScript, 1, "bench.wrl", fields.list,
                                                            core::V8ScriptLimits()));
            if (!engines.back() || !engines.back()->Initialize())
                state.SkipWithError("the script failed");
        }
    }
    // An item is one engine here, not one script operation: two iterations count as 2,000 items.
    state.SetItemsProcessed(state.iterations() * kWorldScripts);
}

void BM_Ours_ThousandScripts(benchmark::State& state) {
    BenchFields fields;
    for (auto _ : state) {
        std::vector<core::SPtr<core::OScript>> engines;
        engines.reserve(kWorldScripts);
        for (int i = 0; i < kWorldScripts; ++i) {
            engines.emplace_back(new core::OScript(nullptr, 1));
            for (const core::ScriptEngineField& field : fields.list) {
                engines.back()->DeclareField(field.name);
                engines.back()->SetField(field.name, field.value, field.access, 0);
            }
            engines.back()->Load(kSmallScript, "bench", "bench.wrl");
            if (!engines.back()->Initialize())
                state.SkipWithError("the script failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kWorldScripts);
}

BENCHMARK(BM_V8_VectorAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_VectorAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_V8_FieldRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_FieldRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_V8_OwnFieldSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_OwnFieldSet)->Unit(benchmark::kMillisecond);
// Microseconds for one engine here and milliseconds for a thousand below make the figures directly
// comparable: 50 ms for the thousand is 50 us per engine.
BENCHMARK(BM_V8_EngineStartup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours_EngineStartup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_V8_ThousandScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_ThousandScripts)->Unit(benchmark::kMillisecond);

} // namespace
