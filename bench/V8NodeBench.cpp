// The V8 host against node on the same libnode (kelvra_node_peer: node 18, V8 10.2, the engine the host
// runs), on the eight script programs of ScriptBench.cpp:
// each side compiles the program afresh (in a new context on our side) and times the call of `run` alone, the best of three, in wall time (V8's collector works on threads of its own on both sides).
// BM_V8VersusNode reports our time over node's per program and the geometric mean; node runs as a child
// process in the same iterations, timing itself with the same rule.
#include "core/module/OScriptBase.h"
#include "core/module/SPtr.h"
#include "script/v8/V8ScriptEngine.h"
#include "support/ScriptPrograms.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using benchscripts::kScriptBenchPrograms;
using benchscripts::ScriptBenchProgram;

constexpr int kRounds = 5;

// The program's text without its printing top-level line, inside a function of its own that hands back
// `run`: both sides compile and call the same code, whose names are the function's locals. (Node's own
// contexts, vm.createContext, reach their globals through an interceptor, which would slow node's side.)
std::string Wrapped(const char* source) {
    std::string text(source);
    const size_t print = text.rfind("print(run());");
    if (print != std::string::npos)
        text.erase(print);
    return "(function () {\n" + text + "return run; })";
}

double BestV8Milliseconds(const std::string& source) {
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        core::SPtr<core::OScriptBase> engine(
            core::CreateV8ScriptEngine(nullptr, source, 1, "bench.wrl", {}, core::V8ScriptLimits{60.0, 64}));
        if (!engine)
            return -1;
        const auto start = std::chrono::steady_clock::now();
        if (!engine->CallFunction("run"))
            return -1;
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The node side: one child process times every program with the same rounds and prints "name ms" lines.
// Each round's text differs by a comment, so node compiles it afresh as our new context does, instead of
// taking the previous round's code from its compilation cache.
std::map<std::string, double> NodeMilliseconds(const std::string& program, const std::string& folder) {
    std::ostringstream driver;
    driver << "const vm = require('vm'); const fs = require('fs');\n"
              "for (const name of process.argv.slice(2)) {\n"
              "  const text = fs.readFileSync('" << folder << "/' + name + '.js', 'utf8');\n"
              "  let best = Infinity;\n"
              "  for (let round = 0; round < " << kRounds << "; round++) {\n"
              "    const run = vm.runInThisContext(text + '\\n// round ' + round)();\n"
              "    const start = process.hrtime.bigint();\n"
              "    run();\n"
              "    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);\n"
              "  }\n"
              "  console.log(name + ' ' + best);\n"
              "}\n";
    std::ofstream(folder + "/driver.js") << driver.str();
    std::string command = program + " " + folder + "/driver.js";
    for (const ScriptBenchProgram& program : kScriptBenchPrograms) {
        std::ofstream(folder + "/" + program.name + ".js") << Wrapped(program.source);
        command += std::string(" ") + program.name;
    }
    std::map<std::string, double> times;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return times;
    char name[64];
    double ms = 0;
    while (std::fscanf(pipe, "%63s %lf", name, &ms) == 2)
        times[name] = ms;
    pclose(pipe);
    return times;
}

void BM_V8VersusNode(benchmark::State& state) {
    if (std::system(KELVRA_NODE_PEER_PROGRAM " -e 0 >/dev/null 2>&1") != 0) {
        state.SkipWithError("the node peer does not start: install node-cjs-module-lexer, node-acorn and node-undici");
        return;
    }
    char folderTemplate[] = "/tmp/kelvra-v8-node-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The machine's own node, where there is one, runs a newer V8: its ratios show what the engine's
    // version alone is worth.
    const bool systemNode = std::system("node -e 0 >/dev/null 2>&1") == 0;
    for (auto _ : state) {
        const std::map<std::string, double> node = NodeMilliseconds(KELVRA_NODE_PEER_PROGRAM, folder);
        const std::map<std::string, double> newer = systemNode ? NodeMilliseconds("node", folder)
                                                               : std::map<std::string, double>();
        double logSum = 0;
        int count = 0;
        for (const ScriptBenchProgram& program : kScriptBenchPrograms) {
            const double ours = BestV8Milliseconds("var run = " + Wrapped(program.source) + "();\n");
            const auto theirs = node.find(program.name);
            if (ours <= 0 || theirs == node.end() || theirs->second <= 0) {
                state.SkipWithError((std::string(program.name) + ": an engine failed").c_str());
                break;
            }
            state.counters[std::string(program.name) + "_ms"] = ours;
            state.counters[program.name] = ours / theirs->second;
            if (const auto later = newer.find(program.name); later != newer.end() && later->second > 0)
                state.counters[std::string(program.name) + "_x_system_node"] = ours / later->second;
            logSum += std::log(ours / theirs->second);
            ++count;
        }
        if (count > 0)
            state.counters["geomean"] = std::exp(logSum / count);
    }
    std::system((std::string("rm -rf ") + folder).c_str());
}

} // namespace

BENCHMARK(BM_V8VersusNode)->Unit(benchmark::kSecond)->Iterations(1);
