// The script interpreter against Duktape's command-line interpreter (Debian's duktape package) on the
// same scripts in the same run. Each script runs long enough that starting the duk process is noise.
#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "script/ecma/ScriptFieldValues.h"
#include "script/ecma/ScriptHost.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptParser.h"
#include "script/ecma/ScriptTree.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

const char* const kArithmeticAndText =
    "var s = ''; var n = 0;\n"
    "for (var i = 0; i < 300000; i++) { n = (n + i * 3) % 1000003; if (i % 100 == 0) { s = s + (n % 10); } }\n"
    "print(n + s.length);\n";

const char* const kRecursion =
    "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
    "print(fib(24));\n";

const char* const kArrayBuilding =
    "var a = new Array();\n"
    "for (var i = 0; i < 100000; i++) { a.push(i * 2); }\n"
    "var t = 0;\n"
    "for (var j = 0; j < a.length; j++) { t += a[j]; }\n"
    "print(t);\n";

// Vector arithmetic through the field values, and the same arithmetic over plain objects for Duktape.
const char* const kVectorAdds =
    "var v = new SFVec3f(1, 2, 3); var w = new SFVec3f(0, 0, 0);\n"
    "for (var i = 0; i < 100000; i++) { w = w.add(v); }\n"
    "print(w.x + w.y + w.z);\n";
const char* const kVectorAddsDuktape =
    "function add(a, b) { return {x: a.x + b.x, y: a.y + b.y, z: a.z + b.z}; }\n"
    "var v = {x: 1, y: 2, z: 3}; var w = {x: 0, y: 0, z: 0};\n"
    "for (var i = 0; i < 100000; i++) { w = add(w, v); }\n"
    "print(w.x + w.y + w.z);\n";

class QuietScriptHost : public core::ScriptHost {
public:
    void LogWarning(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
    void LogContent(const std::string&) override {}
    void Log(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
    void Print(const std::string& line) override { last = line; }
    std::string last;
};

void RunOurs(benchmark::State& state, const char* source) {
    QuietScriptHost host;
    for (auto _ : state) {
        core::ScriptInterpreter engine(host);
        core::ScriptParser parser(engine, source, 1);
        if (!engine.RunProgram(parser.Parse("bench", "")))
            state.SkipWithError("the script failed");
    }
    state.SetLabel(host.last);
}

std::string WriteScript(const char* name, const char* source) {
    std::string path = "/tmp/kelvra_script_bench_" + std::to_string(getpid()) + "_" + name + ".js";
    std::ofstream(path) << source;
    return path;
}

void RunDuktape(benchmark::State& state, const char* name, const char* source) {
    const char* duk = "/usr/bin/duk";
    if (access(duk, X_OK) != 0) {
        state.SkipWithError("duk is not installed (scripts/setup installs the duktape package)");
        return;
    }
    std::string path = WriteScript(name, source);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        char* argv[] = {const_cast<char*>(duk), const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, duk, &actions, nullptr, argv, ::environ) != 0 || waitpid(pid, &status, 0) < 0 ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("duk failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    posix_spawn_file_actions_destroy(&actions);
    std::remove(path.c_str());
}

void BM_Ours_ArithmeticAndText(benchmark::State& state) { RunOurs(state, kArithmeticAndText); }
void BM_Duktape_ArithmeticAndText(benchmark::State& state) { RunDuktape(state, "text", kArithmeticAndText); }
void BM_Ours_Recursion(benchmark::State& state) { RunOurs(state, kRecursion); }
void BM_Duktape_Recursion(benchmark::State& state) { RunDuktape(state, "fib", kRecursion); }
void BM_Ours_ArrayBuilding(benchmark::State& state) { RunOurs(state, kArrayBuilding); }
void BM_Duktape_ArrayBuilding(benchmark::State& state) { RunDuktape(state, "array", kArrayBuilding); }

void BM_Ours_VectorAdds(benchmark::State& state) {
    RunOurs(state, kVectorAdds);
    state.SetItemsProcessed(state.iterations() * 100000);
}
void BM_Duktape_VectorAdds(benchmark::State& state) {
    RunDuktape(state, "vector", kVectorAddsDuktape);
    state.SetItemsProcessed(state.iterations() * 100000);
}

// One field read as a Script sees it: the field's value made a script value and handed back as a field.
void BM_Ours_FieldReadAndWrite(benchmark::State& state) {
    core::SF<core::Vec3<float>> field(core::Vec3<float>(1, 2, 3));
    for (auto _ : state) {
        core::ScriptValue value = core::FieldToScriptValue(field);
        std::unique_ptr<core::NodeField> back(core::ScriptValueToField(value, core::FieldCode::SFVec3f));
        benchmark::DoNotOptimize(back.get());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Ours_VectorAdds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duktape_VectorAdds)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Ours_FieldReadAndWrite);
BENCHMARK(BM_Ours_ArithmeticAndText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duktape_ArithmeticAndText)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Ours_Recursion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duktape_Recursion)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Ours_ArrayBuilding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duktape_ArrayBuilding)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
