// The V8 host against node on the same libnode (kelvra_node_peer: node 18, V8 10.2, the engine the host
// runs), on the eight script programs of ScriptBench.cpp. Each side compiles the program afresh in a new
// context and times the call of `run` alone, in wall time (V8's collector works on threads of
// its own on both sides). One node process stays open for the whole benchmark and each program runs on both
// sides back to back, pair after pair, so that a neighbour's burst on shared cores meets both sides alike.
// BM_V8VersusNode reports per program the median of the pairs' ratios (ours over node's), both sides'
// best times and the number of pairs, and the geometric mean of the ratios.
#include "core/module/OScriptBase.h"
#include "core/module/SPtr.h"
#include "script/v8/V8ScriptEngine.h"
#include "support/FloorRatio.h"
#include "support/NodePeer.h"
#include "support/SameCore.h"
#include "support/ScriptPrograms.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using benchscripts::kScriptBenchPrograms;
using benchscripts::ScriptBenchProgram;

// Pairs per program: at least kMinPairs, and more for a short program until our side's times add up to
// kPairBudgetMs, so that a few-millisecond program, which one burst doubles, has many pairs to take the
// median of. Their order alternates, so that neither side always runs right after the other. The pairs'
// ratios spread widely within one run, 0.6 to 1.6 even in pushSort's 40 ms, so a median of eleven moved
// by a tenth from run to run.
constexpr int kMinPairs = 21;
constexpr int kMaxPairs = 51;
constexpr double kPairBudgetMs = 2000;

// Each request starts after this pause, so that every side starts on idle cores. The machine's newer node
// leaves work on its worker threads after a run (0.3 to 2 ms of CPU on average in fib27, stringAppend,
// constructorMethod and splitJoin), which would otherwise take the shared cores during the next side's run.
constexpr auto kSettle = std::chrono::milliseconds(20);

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

// Our side's text: a script whose global `run` is the wrapped program's.
std::string OurSource(const char* source) {
    return "var run = " + Wrapped(source) + "();\n";
}

// Each round's text differs by a comment, so neither side takes the previous round's code from a
// compilation cache.
std::string RoundText(const std::string& text, int round) {
    return text + "\n// round " + std::to_string(round);
}

double V8Milliseconds(const std::string& source, int round) {
    core::SPtr<core::OScriptBase> engine(core::CreateV8ScriptEngine(
        nullptr, RoundText(source, round), 1, "bench.wrl", {}, core::V8ScriptLimits{60.0, 64}));
    if (!engine)
        return -1;
    const auto start = std::chrono::steady_clock::now();
    if (!engine->CallFunction("run"))
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Node's side: it reads "name round" lines and answers each with the milliseconds of one run of that
// program, compiled and timed by the same rule. Like ours, each round runs in a context of its own: a
// ShadowRealm is a bare context, with the language's globals only and none of node's interceptors, and
// calling into it costs a wrapper call. (In one context shared by all rounds, the shapes and field types
// of the first round's objects are already settled for the rounds after it.) It reads its input
// synchronously, so it sleeps in a blocking read while our side runs.
constexpr const char* kNodeOption = "--harmony-shadow-realm";
constexpr const char* kNodeDriver = R"(const fs = require('fs');
const folder = process.argv[2];
const texts = new Map();
const input = Buffer.alloc(256);
let pending = '';
for (;;) {
  let newline;
  while ((newline = pending.indexOf('\n')) < 0) {
    const count = fs.readSync(0, input, 0, input.length, null);
    if (count === 0) process.exit(0);
    pending += input.toString('utf8', 0, count);
  }
  const [name, round] = pending.slice(0, newline).split(' ');
  pending = pending.slice(newline + 1);
  if (!texts.has(name)) texts.set(name, fs.readFileSync(folder + '/' + name + '.js', 'utf8'));
  const run = new ShadowRealm().evaluate(texts.get(name) + '\n// round ' + round)();
  const start = process.hrtime.bigint();
  run();
  fs.writeSync(1, (Number(process.hrtime.bigint() - start) / 1e6) + '\n');
}
)";

// One program's times on each side, pair by pair.
struct PairTimes {
    std::vector<double> ours;
    std::vector<double> node;
    std::vector<double> newer;

    double MedianRatio(const std::vector<double>& theirs) const {
        return benchsupport::MedianRatio(ours, theirs);
    }
};

double Best(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// Runs one program pair after pair on each side; false when a side failed. Node 18 and ours swap places
// from pair to pair, so that each runs first as often as the other and comes right after the other as
// often; the newer node runs after both.
bool TimePairs(const ScriptBenchProgram& program, benchsupport::NodePeer& node, benchsupport::NodePeer* newer,
               PairTimes& times) {
    const std::string ourSource = OurSource(program.source);
    double oursTotal = 0;
    for (int pair = 0; pair < kMaxPairs && (pair < kMinPairs || oursTotal < kPairBudgetMs); ++pair) {
        const bool nodeFirst = pair % 2 == 0;
        std::this_thread::sleep_for(kSettle);
        const double nodeBefore = nodeFirst ? node.Milliseconds(program.name, pair) : 0;
        if (nodeFirst)
            std::this_thread::sleep_for(kSettle);
        const double oursMs = V8Milliseconds(ourSource, pair);
        if (!nodeFirst)
            std::this_thread::sleep_for(kSettle);
        const double nodeMs = nodeFirst ? nodeBefore : node.Milliseconds(program.name, pair);
        if (newer)
            std::this_thread::sleep_for(kSettle);
        const double newerMs = newer ? newer->Milliseconds(program.name, pair) : 1;
        if (oursMs <= 0 || nodeMs <= 0 || newerMs <= 0)
            return false;
        oursTotal += oursMs;
        times.ours.push_back(oursMs);
        times.node.push_back(nodeMs);
        if (newer)
            times.newer.push_back(newerMs);
    }
    return true;
}

// Every program, pair after pair, on both sides, once per benchmark iteration.
void TimeAllPrograms(benchmark::State& state, benchsupport::NodePeer& node, benchsupport::NodePeer* newer) {
    for (auto _ : state) {
        double logSum = 0;
        int count = 0;
        for (const ScriptBenchProgram& program : kScriptBenchPrograms) {
            PairTimes times;
            if (!TimePairs(program, node, newer, times)) {
                state.SkipWithError((std::string(program.name) + ": an engine failed").c_str());
                break;
            }
            const double ratio = times.MedianRatio(times.node);
            state.counters[program.name] = ratio;
            state.counters[std::string(program.name) + "_ms"] = Best(times.ours);
            state.counters[std::string(program.name) + "_node_ms"] = Best(times.node);
            state.counters[std::string(program.name) + "_pairs"] = static_cast<double>(times.ours.size());
            if (newer)
                state.counters[std::string(program.name) + "_x_system_node"] = times.MedianRatio(times.newer);
            logSum += std::log(ratio);
            ++count;
        }
        if (count > 0)
            state.counters["geomean"] = std::exp(logSum / count);
    }
}

void BM_V8VersusNode(benchmark::State& state) {
    if (std::system(KELVRA_NODE_PEER_PROGRAM
                    " --harmony-shadow-realm -e \"new ShadowRealm()\" >/dev/null 2>&1") != 0) {
        state.SkipWithError(
            "the node peer does not start: install node-cjs-module-lexer, node-acorn and node-undici");
        return;
    }
    char folderTemplate[] = "/tmp/kelvra-v8-node-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string driver = std::string(folder) + "/driver.js";
    std::ofstream(driver) << kNodeDriver;
    for (const ScriptBenchProgram& program : kScriptBenchPrograms)
        std::ofstream(std::string(folder) + "/" + program.name + ".js") << Wrapped(program.source);
    {
        benchsupport::NodePeer node(KELVRA_NODE_PEER_PROGRAM, kNodeOption, driver, folder);
        // The machine's own node, where there is one, runs a newer V8: its ratios show what the engine's
        // version alone is worth.
        std::unique_ptr<benchsupport::NodePeer> newer;
        if (std::system("node --harmony-shadow-realm -e \"new ShadowRealm()\" >/dev/null 2>&1") == 0)
            newer = std::make_unique<benchsupport::NodePeer>("node", kNodeOption, driver, folder);
        // Each side runs once before its main thread is held on one core with the other's, so that the
        // worker threads both start keep both cores.
        std::vector<pid_t> peers{node.Process()};
        if (newer)
            peers.push_back(newer->Process());
        const bool started = V8Milliseconds(OurSource(kScriptBenchPrograms[0].source), -1) > 0 &&
                             node.Milliseconds(kScriptBenchPrograms[0].name, -1) > 0 &&
                             (!newer || newer->Milliseconds(kScriptBenchPrograms[0].name, -1) > 0);
        if (started) {
            const benchsupport::SameCore sameCore(peers);
            TimeAllPrograms(state, node, newer.get());
        } else {
            state.SkipWithError("an engine failed to start");
        }
    }
    std::system((std::string("rm -rf ") + folder).c_str());
}

} // namespace

BENCHMARK(BM_V8VersusNode)->Unit(benchmark::kSecond)->Iterations(1);
