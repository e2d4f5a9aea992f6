#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "ScriptTestHost.h"
#include "script/ecma/ScriptStack.h"
#include "support/ThreadCpuTime.h"

namespace core {
namespace {

// Hostile scripts end with a message; the engine stays usable afterwards.
TEST(ScriptLimits, EndlessRecursionStopsAtTheCallDepth) {
    ScriptLimits limits;
    limits.maxCallDepth = 50;
    ScriptRun run(limits);
    EXPECT_FALSE(run.Load("function f() { f(); } function g() { return 7; } f();"));
    EXPECT_EQ(run.Output(), "WARNING: Script stopped: function calls nested deeper than 50 (in function f in script "
                            "starting at line 1 in test.wrl )");
    ScriptValue result;
    EXPECT_TRUE(run.engine.CallFunction("g", {}, &result));
    EXPECT_EQ(result.ToString(), "7");
}

// Plain recursion runs ten thousand levels deep in every build; what stops it is the native stack left.
TEST(ScriptLimits, DeepRecursionRunsAndTheNativeStackStopsIt) {
    ScriptRun run;
    EXPECT_TRUE(run.Load("function sum(n) { return n == 0 ? 0 : n + sum(n - 1); } print(sum(10000)); "
                         "function count(n) { var local = n; if (n > 0) count(n - 1); return local; } print(count(12000));"));
    EXPECT_EQ(run.Output(), "50005000 | 12000");
}

TEST(ScriptLimits, NativeStackIsGuardedWhateverTheDepthSetting) {
    ScriptLimits limits;
    limits.maxCallDepth = 100000000;
    ScriptRun run(limits);
    EXPECT_FALSE(run.Load("function f(n) { return f(n + 1) + 1; } f(0);"));
    EXPECT_NE(run.Output().find("Script stopped: function calls nested deeper than"), std::string::npos);
}

// Runs `body` on the script stack with less of it left than a call needs, as a script run from deeply
// nested other scripts finds it.
void WithTheStackNearlyGone(const std::function<void()>& body) {
    if (ScriptStack::Left() < (size_t(1900) << 10)) {
        body();
        return;
    }
    volatile char pad[64 << 10];
    pad[0] = 1;
    WithTheStackNearlyGone(body);
    pad[sizeof pad - 1] = pad[0];
}

// A script that finds the native stack spent before any call of its own says so, not "deeper than 0".
TEST(ScriptLimits, AStackSpentBeforeTheScriptsFirstCallIsSaidAsSuch) {
    ScriptRun run;
    bool loaded = true;
    ScriptStack::Run([&] { WithTheStackNearlyGone([&] { loaded = run.Load("function f() {} f();"); }); });
    EXPECT_FALSE(loaded);
    EXPECT_NE(run.Output().find("Script stopped: no native stack left"), std::string::npos) << run.Output();
    EXPECT_EQ(run.Output().find("deeper than 0"), std::string::npos) << run.Output();
}

TEST(ScriptLimits, EndlessLoopsStopAfterTheRunTime) {
    ScriptLimits limits;
    limits.maxRunSeconds = 0.2;
    struct Loop {
        const char* source;
        const char* where;
    } loops[] = {{"while (true) {}", ""},
                 {"for (;;) ;", ""},
                 {"do {} while (1);", ""},
                 {"function f() { while (1) g(); } function g() {} f();", "function f in "}};
    for (const Loop& loop : loops) {
        ScriptRun run(limits);
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(run.Load(loop.source)) << loop.source;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << loop.source;
        EXPECT_EQ(run.Output(), std::string("WARNING: Script stopped: it ran longer than 0.2 seconds (in ") + loop.where +
                                    "script starting at line 1 in test.wrl )")
            << loop.source;
    }
}

// Statements that each cost much (a split of a long text, a copy of a long array) cannot outrun the clock.
TEST(ScriptLimits, CostlyStatementsStopAfterTheRunTime) {
    ScriptLimits limits;
    limits.maxRunSeconds = 0.2;
    for (const char* source : {"s = 'x'; for (i = 0; i < 18; i++) s += s; while (true) { t = s.split(''); }",
                               "a = []; a.length = 200000; while (true) { b = a.concat(a); }"}) {
        ScriptRun run(limits);
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(run.Load(source)) << source;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << source;
        EXPECT_EQ(run.Output(), "WARNING: Script stopped: it ran longer than 0.2 seconds (in script starting at line 1 "
                                "in test.wrl )")
            << source;
    }
}

// An array holding one array twice, nested 40 times, would make terabytes of text. The run clock is set far
// out so that only the length limit can end the texts; the work is timed in processor seconds, which a
// loaded machine does not stretch.
TEST(ScriptLimits, TextOfNestedSharedArraysStopsAtTheLengthLimit) {
    ScriptLimits limits;
    limits.maxLength = 1 << 20;
    limits.maxRunSeconds = 60;
    ScriptRun run(limits);
    const double start = test::ThreadCpuSeconds();
    EXPECT_TRUE(run.Load("a = [1]; for (i = 0; i < 40; i++) a = [a, a]; "
                         "try { s = String(a); } catch (e) { print(e.name); } "
                         "try { s = a + ''; } catch (e) { print(e.name); } "
                         "try { s = a.join('--'); } catch (e) { print(e.name); } print('after');"));
    EXPECT_EQ(run.Output(), "RangeError | RangeError | RangeError | after");
    EXPECT_LT(test::ThreadCpuSeconds() - start, 3.0);
}

TEST(ScriptLimits, MemoryBudgetStopsAScriptThatKeepsGrowing) {
    ScriptLimits limits;
    limits.maxMemoryBytes = int64_t(64) << 20;
    ScriptRun run(limits);
    EXPECT_FALSE(run.Load("a = []; while (true) a.push(new Array(100000));"));
    EXPECT_EQ(run.Output(), "WARNING: Script stopped: it took more than 64 MB of memory (in script starting at line 1 "
                            "in test.wrl )");
    ScriptValue result;
    EXPECT_TRUE(run.Load("function g() { return 7; }"));
    EXPECT_TRUE(run.engine.CallFunction("g", {}, &result));
    EXPECT_EQ(result.ToString(), "7");
}

// The budget counts what the script's own values take: texts, objects and their members count as arrays do.
TEST(ScriptLimits, MemoryBudgetCountsTextsAndObjects) {
    ScriptLimits limits;
    limits.maxMemoryBytes = int64_t(32) << 20;
    // Only the memory budget may stop these: a loaded machine under the sanitizers can take seconds to fill it.
    limits.maxRunSeconds = 120.0;
    for (const char* source : {"a = []; t = 'x'; for (i = 0; i < 16; i++) t += t; while (true) a.push(t + a.length);",
                               "o = new Object(); i = 0; while (true) { o['member' + i] = i; i++; }"}) {
        ScriptRun run(limits);
        EXPECT_FALSE(run.Load(source)) << source;
        EXPECT_EQ(run.Output(), "WARNING: Script stopped: it took more than 32 MB of memory (in script starting at "
                                "line 1 in test.wrl )")
            << source;
    }
}

// A run's start costs the same however many free blocks the heap keeps: thousands of scripts each run at every
// frame.
TEST(ScriptLimits, RunsCostTheSameInAFragmentedHeap) {
    ScriptRun run;
    ASSERT_TRUE(run.Load("function f() { return 1; }"));
    const auto runs = [&run](int freeBlocks) {
        std::vector<void*> blocks(static_cast<size_t>(freeBlocks) * 2);
        for (void*& block : blocks)
            block = std::malloc(48);
        for (size_t i = 0; i < blocks.size(); i += 2)
            std::free(blocks[i]);
        const double start = test::ThreadCpuSeconds();
        ScriptValue result;
        for (int i = 0; i < 300; ++i)
            run.engine.CallFunction("f", {}, &result);
        const double seconds = test::ThreadCpuSeconds() - start;
        for (size_t i = 1; i < blocks.size(); i += 2)
            std::free(blocks[i]);
        return seconds;
    };
    double few = 1e30, many = 1e30;
    for (int round = 0; round < 3; ++round) {
        few = std::min(few, runs(20000));
        many = std::min(many, runs(160000));
    }
    // About the same; when each run looked at every free block it was about eight times.
    EXPECT_LT(many, 4 * few + 0.002) << few << " s, then " << many << " s";
}

TEST(ScriptLimits, TryCannotCatchAStop) {
    ScriptLimits limits;
    limits.maxRunSeconds = 0.1;
    ScriptRun run(limits);
    EXPECT_FALSE(run.Load("try { while (1) {} } catch (e) { print('caught') } finally { print('finally') }"));
    EXPECT_EQ(run.Output().find("caught"), std::string::npos);
}

TEST(ScriptLimits, NegativeAndHugeLengthsAreScriptErrors) {
    ScriptLimits limits;
    limits.maxLength = 1000;
    struct Case {
        const char* source;
        const char* output;
    } cases[] = {
        {"a = new Array(-1)", "Unhandeled exception caught: RangeError:Invalid array length -1"},
        {"a = new Array(2000000000)", "Unhandeled exception caught: RangeError:Invalid array length 2000000000"},
        {"a = []; a.length = -1", "Unhandeled exception caught: RangeError:Invalid array length -1"},
        {"a = []; a.length = 1.5", "Unhandeled exception caught: RangeError:Invalid array length 1.5"},
        {"a = []; a[5000] = 1", "Unhandeled exception caught: RangeError:Invalid array length 5001"},
        {"s = 'x'; while (true) s = s + s;", "Unhandeled exception caught: RangeError:Invalid string length 1024"},
        {"try { a = new Array(-1) } catch (e) { print(e.name) }", "RangeError"},
    };
    for (const Case& c : cases) {
        ScriptRun run(limits);
        run.Load(c.source);
        EXPECT_EQ(run.Output(), c.output) << c.source;
    }
}

TEST(ScriptLimits, SelfContainingAndDeeplyNestedValuesAreSafe) {
    ScriptRun run;
    EXPECT_TRUE(run.Load("a = [1]; a[0] = a; print(a); b = [1]; b.push(b); print(b.length);"));
    EXPECT_EQ(run.Output(), "1 | 2");

    ScriptRun deep;
    EXPECT_FALSE(deep.Load("a = []; for (i = 0; i < 200000; i++) a = [a]; print('built'); print(a);"));
    EXPECT_EQ(deep.Output(), "built | WARNING: Script stopped: values nested deeper than 1000 (in script starting at "
                             "line 1 in test.wrl )");
}

TEST(ScriptLimits, ComparersThatChangeTheArrayCannotBreakTheSort) {
    ScriptRun run;
    EXPECT_TRUE(run.Load("a = [5, 3, 8, 1, 9, 2]; function c(x, y) { a.length = 0; return y - x; } a.sort(c); "
                         "print(a.length); function r(x, y) { return Math.random() - 0.5; } b = [1, 2, 3, 4, 5, 6, 7, "
                         "8]; b.sort(r); print(b.length);"));
    // The comparer empties the array being sorted; the sort then stores its own result.
    EXPECT_EQ(run.Output(), "6 | 8");
}

} // namespace
} // namespace core

namespace core {
namespace {

// No value ever holds itself: a store that would close a loop keeps a copy.
TEST(ScriptLimits, StoresNeverMakeAValueHoldItself) {
    struct Case {
        const char* source;
        const char* output;
    } cases[] = {
        {"a = [1]; a.push(a); print(a.length + ' ' + a[1].length)", "2 1"},
        {"a = [1]; a.push([a]); print(a[1][0].length)", "1"},
        {"o = new Object(); o.x = new Object(); o.x.y = o; print(typeof o.x.y.x.y)",
         "WARNING: Object does not have a member called y (in script starting at line 1 in test.wrl ) | undefined"},
        {"function P() { this.me = this; this.n = 1; } p = new P(); print(p.me.n + ' ' + typeof p.me.me)",
         "WARNING: Object does not have a member called n (in script starting at line 1 in test.wrl ) | undefined "
         "undefined"},
        {"a = [[1]]; a[0].push(a); print(a[0][1][0].length)", "1"},
    };
    for (const Case& c : cases) {
        ScriptRun run;
        run.Load(c.source);
        EXPECT_EQ(run.Output(), c.output) << c.source;
    }
}

} // namespace
} // namespace core
