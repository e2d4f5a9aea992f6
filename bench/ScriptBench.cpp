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

struct ScriptBenchProgram {
    const char* name;
    const char* source;
};

// Integer results only, so both engines print the same text.
const ScriptBenchProgram kScriptBenchPrograms[] = {
    {"fib27",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "function run() { return fib(27); }\n"
     "print(run());\n"},
    {"numericLoop",
     "function run() { var s = 0; for (var i = 0; i < 1000000; i++) { s = (s + i * 7) % 1000003; } return s; }\n"
     "print(run());\n"},
    {"stringAppend",
     "function run() { var s = ''; for (var i = 0; i < 100000; i++) { s += 'ab'; } return s.length; }\n"
     "print(run());\n"},
    {"pushSort",
     "function less(p, q) { return p - q; }\n"
     "function run() {\n"
     "  var a = new Array(); var x = 12345;\n"
     "  for (var i = 0; i < 100000; i++) { x = (x * 16807) % 2147483647; a.push(x); }\n"
     "  a.sort(less); return a[0] + a[99999];\n"
     "}\n"
     "print(run());\n"},
    {"objectProperties",
     "function run() {\n"
     "  var o = new Object(); o.a = 1; o.b = 2; o.c = 3; var s = 0;\n"
     "  for (var i = 0; i < 1000000; i++) { o.a = o.b + i; o.b = o.c - i; s += o.a; }\n"
     "  return s;\n"
     "}\n"
     "print(run());\n"},
    {"splitJoin",
     "function run() {\n"
     "  var t = 'lorem,ipsum,dolor,sit,amet,'; while (t.length < 1048576) t = t + t;\n"
     "  var n = 0;\n"
     "  for (var k = 0; k < 4; k++) { var u = t.split(',').join(';'); n += u.split(';').length + u.length; }\n"
     "  return n;\n"
     "}\n"
     "print(run());\n"},
    {"constructorMethod",
     "function Point(x, y) { this.x = x; this.y = y; this.norm2 = pointNorm2; }\n"
     "function pointNorm2() { return this.x * this.x + this.y * this.y; }\n"
     "function run() { var s = 0; for (var i = 0; i < 100000; i++) { var p = new Point(i, i + 1); s += p.norm2(); }"
     " return s; }\n"
     "print(run());\n"},
    {"nbody",
     "function body(x, y, z, vx, vy, vz, mass) {\n"
     "  var b = new Object(); b.x = x; b.y = y; b.z = z; b.vx = vx; b.vy = vy; b.vz = vz; b.mass = mass;\n"
     "  return b;\n"
     "}\n"
     "function run() {\n"
     "  var PI = 3.141592653589793; var SOLAR_MASS = 4 * PI * PI; var DAYS = 365.24;\n"
     "  var bodies = new Array();\n"
     "  bodies.push(body(0, 0, 0, 0, 0, 0, SOLAR_MASS));\n"
     "  bodies.push(body(4.84143144246472090e+00, -1.16032004402742839e+00, -1.03622044471123109e-01,\n"
     "    1.66007664274403694e-03 * DAYS, 7.69901118419740425e-03 * DAYS, -6.90460016972063023e-05 * DAYS,\n"
     "    9.54791938424326609e-04 * SOLAR_MASS));\n"
     "  bodies.push(body(8.34336671824457987e+00, 4.12479856412430479e+00, -4.03523417114321381e-01,\n"
     "    -2.76742510726862411e-03 * DAYS, 4.99852801234917238e-03 * DAYS, 2.30417297573763929e-05 * DAYS,\n"
     "    2.85885980666130812e-04 * SOLAR_MASS));\n"
     "  bodies.push(body(1.28943695621391310e+01, -1.51111514016986312e+01, -2.23307578892655734e-01,\n"
     "    2.96460137564761618e-03 * DAYS, 2.37847173959480950e-03 * DAYS, -2.96589568540237556e-05 * DAYS,\n"
     "    4.36624404335156298e-05 * SOLAR_MASS));\n"
     "  bodies.push(body(1.53796971148509165e+01, -2.59193146099879641e+01, 1.79258772950371181e-01,\n"
     "    2.68067772490389322e-03 * DAYS, 1.62824170038242295e-03 * DAYS, -9.51592254519715870e-05 * DAYS,\n"
     "    5.15138902046611451e-05 * SOLAR_MASS));\n"
     "  var n = bodies.length; var dt = 0.01;\n"
     "  for (var step = 0; step < 5000; step++) {\n"
     "    for (var i = 0; i < n; i++) {\n"
     "      var bi = bodies[i];\n"
     "      for (var j = i + 1; j < n; j++) {\n"
     "        var bj = bodies[j];\n"
     "        var dx = bi.x - bj.x; var dy = bi.y - bj.y; var dz = bi.z - bj.z;\n"
     "        var d2 = dx * dx + dy * dy + dz * dz; var mag = dt / (d2 * Math.sqrt(d2));\n"
     "        bi.vx -= dx * bj.mass * mag; bi.vy -= dy * bj.mass * mag; bi.vz -= dz * bj.mass * mag;\n"
     "        bj.vx += dx * bi.mass * mag; bj.vy += dy * bi.mass * mag; bj.vz += dz * bi.mass * mag;\n"
     "        bodies[j] = bj;\n"
     "      }\n"
     "      bi.x += dt * bi.vx; bi.y += dt * bi.vy; bi.z += dt * bi.vz;\n"
     "      bodies[i] = bi;\n"
     "    }\n"
     "  }\n"
     "  var e = 0;\n"
     "  for (var k = 0; k < n; k++) { var b = bodies[k]; e += 0.5 * b.mass * (b.vx * b.vx + b.vy * b.vy + b.vz * b.vz); }\n"
     "  return Math.round(e * 1000000);\n"
     "}\n"
     "print(run());\n"},
};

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
