// The script interpreter against Duktape (Debian's duktape-dev) on the same programs in the same run and
// the same process: each program does its work inside a function, and each engine's time covers making a
// fresh engine, compiling the text and running it. BM_ScriptVersusDuktape reports our time over Duktape's
// per program (below 1 is faster, processor time of the running thread) and their geometric mean.
#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "script/ecma/ScriptFieldValues.h"
#include "script/ecma/ScriptHost.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptParser.h"
#include "script/ecma/ScriptTree.h"
#include "support/ScriptPrograms.h"

#include <benchmark/benchmark.h>

#if KELVRA_BENCH_DUKTAPE
#include <duktape.h>
#endif

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using benchscripts::kScriptBenchPrograms;
using benchscripts::ScriptBenchProgram;

// Appending to an MF field one element at a time, and the same appends to a plain Array: the floor.
const char* const kScriptBenchFieldAppend =
    "function run() { var m = new MFFloat(); for (var i = 0; i < 100000; i++) m[m.length] = i * 0.5; "
    "return m.length; }\n"
    "print(run());\n";
const char* const kScriptBenchArrayAppend =
    "function run() { var m = new Array(); for (var i = 0; i < 100000; i++) m[m.length] = i * 0.5; "
    "return m.length; }\n"
    "print(run());\n";

class ScriptBenchHost : public core::ScriptHost {
public:
    void LogWarning(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
    void LogContent(const std::string&) override {}
    void Log(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
    void Print(const std::string& line) override { last = line; }
    std::string last;
};

// One run in a fresh interpreter: parse and run; false when the script failed.
bool ScriptBenchRunOurs(const char* source, std::string& printed) {
    ScriptBenchHost host;
    core::ScriptInterpreter engine(host);
    core::ScriptParser parser(engine, source, 1);
    const bool ok = engine.RunProgram(parser.Parse("bench", ""));
    printed = host.last;
    return ok;
}

#if KELVRA_BENCH_DUKTAPE
std::string g_duktapePrinted;

duk_ret_t ScriptBenchDuktapePrint(duk_context* context) {
    g_duktapePrinted = duk_safe_to_string(context, 0);
    return 0;
}

// One run in a fresh Duktape heap: compile and run the same text.
bool ScriptBenchRunDuktape(const char* source, std::string& printed) {
    duk_context* context = duk_create_heap_default();
    if (!context)
        return false;
    duk_push_c_function(context, ScriptBenchDuktapePrint, 1);
    duk_put_global_string(context, "print");
    const bool ok = duk_peval_string_noresult(context, source) == 0;
    duk_destroy_heap(context);
    printed = g_duktapePrinted;
    return ok;
}
#endif

// The thread's processor time: both engines run on this thread, and on a shared machine the wall clock
// counts the other programs' turns too.
double ScriptBenchThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ScriptBenchSeconds(bool (*run)(const char*, std::string&), const char* source, std::string& printed) {
    const double start = ScriptBenchThreadSeconds();
    if (!run(source, printed))
        return -1;
    return ScriptBenchThreadSeconds() - start;
}

void BM_Ours_Script(benchmark::State& state, const char* source) {
    std::string printed;
    for (auto _ : state)
        if (!ScriptBenchRunOurs(source, printed))
            state.SkipWithError("the script failed");
    state.SetLabel(printed);
}

void BM_Duktape_Script(benchmark::State& state, const char* source) {
#if KELVRA_BENCH_DUKTAPE
    std::string printed;
    for (auto _ : state)
        if (!ScriptBenchRunDuktape(source, printed))
            state.SkipWithError("duktape failed");
    state.SetLabel(printed);
#else
    (void)source;
    state.SkipWithError("duktape-dev is not installed (scripts/setup installs it)");
#endif
}

// Our time over Duktape's for each program (the best of three runs each) and the geometric mean.
void BM_ScriptVersusDuktape(benchmark::State& state) {
#if KELVRA_BENCH_DUKTAPE
    for (auto _ : state) {
        double logSum = 0;
        int count = 0;
        for (const ScriptBenchProgram& program : kScriptBenchPrograms) {
            double ours = 1e9, theirs = 1e9;
            std::string oursPrinted, theirsPrinted;
            for (int i = 0; i < 3; ++i) {
                ours = std::min(ours, ScriptBenchSeconds(ScriptBenchRunOurs, program.source, oursPrinted));
                theirs = std::min(theirs, ScriptBenchSeconds(ScriptBenchRunDuktape, program.source, theirsPrinted));
            }
            if (ours <= 0 || theirs <= 0 || oursPrinted != theirsPrinted) {
                state.SkipWithError((std::string(program.name) + ": the engines disagree or failed").c_str());
                return;
            }
            state.counters[program.name] = ours / theirs;
            logSum += std::log(ours / theirs);
            ++count;
        }
        state.counters["geomean"] = std::exp(logSum / count);
    }
#else
    state.SkipWithError("duktape-dev is not installed (scripts/setup installs it)");
#endif
}

// One field read as a Script sees it: the field's value made a script value and handed back as a field.
void BM_Ours_FieldReadAndWrite(benchmark::State& state) {
    core::SF<core::Vec3<float>> field(core::Vec3<float>(1, 2, 3));
    for (auto _ : state) {
        core::ScriptValue value = core::FieldToScriptValue(field, nullptr);
        std::unique_ptr<core::NodeField> back(core::ScriptValueToField(value, core::FieldCode::SFVec3f));
        benchmark::DoNotOptimize(back.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void ScriptBenchRegister() {
    for (const ScriptBenchProgram& program : kScriptBenchPrograms) {
        benchmark::RegisterBenchmark((std::string("BM_Ours_Script/") + program.name).c_str(), BM_Ours_Script,
                                     program.source)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Duktape_Script/") + program.name).c_str(), BM_Duktape_Script,
                                     program.source)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_Ours_Script/fieldAppend", BM_Ours_Script, kScriptBenchFieldAppend)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Ours_Script/arrayAppend", BM_Ours_Script, kScriptBenchArrayAppend)
        ->Unit(benchmark::kMillisecond);
}

const int kScriptBenchRegistered = (ScriptBenchRegister(), 0);

BENCHMARK(BM_ScriptVersusDuktape)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Ours_FieldReadAndWrite);

} // namespace
